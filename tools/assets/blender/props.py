"""Ground pieces, water, holes, magic places, hint spot, springboard, foods, the butterfly and the
angel figure. All stand Y-up in the game and carry their own rotation ("self").

blender -b --factory-startup --python props.py -- OUTDIR [name ...]
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lowpoly as L  # noqa: E402
from lowpoly import P, T  # noqa: E402


def ring(n, r, phase=0.0):
    return [(r * math.cos(2 * math.pi * (i / n + phase)), r * math.sin(2 * math.pi * (i / n + phase))) for i in range(n)]


def water_mat():
    return L.material("Water", alpha=0.8, roughness=0.2)


def surface(name, parent, sx, sy, nx, ny, colour, mat=None, z=0.0):
    """A flat grid (sx by sy, centred) in the ground plane: the part the water animation reshapes."""
    def build(m):
        m.grid(colour, T((0, 0, 0), scale=(sx / 2, sy / 2, 1)), nx=nx, ny=ny, shade=0.04)
    return L.part(name, build, parent, loc=(0, 0, z), mat=mat)


# Ground ----------------------------------------------------------------------------------------

def wall():
    def build(m):
        # A dry-stone wall segment, 4 long, mossy on top.
        x = -2.0
        row = 0
        for z0, h in ((0.0, 0.5), (0.48, 0.45), (0.9, 0.4)):
            x = -2.0 + (0.25 if row % 2 else 0.0)
            while x < 2.0:
                w = 0.55 + 0.25 * ((int(x * 10) + row) % 3) / 2
                w = min(w, 2.0 - x)
                m.box((P.STONE, P.STONE_LIGHT, P.STONE_DARK)[(int(x * 7) + row) % 3],
                      T((x + w / 2, 0, z0 + h / 2), scale=(w * 0.96, 0.85 - row * 0.08, h * 0.95)), jitter=0.05)
                x += w
            row += 1
        m.box(P.MOSS, T((0, 0, 1.33), scale=(4.0, 0.62, 0.1)), jitter=0.04)
        for i in range(7):
            m.ico(P.MOSS_LIGHT, T((-1.7 + i * 0.57, 0.1 * ((i % 3) - 1), 1.38), scale=(0.3, 0.3, 0.12)), subdiv=1, jitter=0.05)
    L.part("wall", build)


def cube():
    def build(m):
        # A ground block, 1 unit, centred: grass on top, soil on the sides. The faces that lie
        # inside another box are taken out (after painting, so the others keep their shades): the
        # levels are paved with these blocks, and each hidden layer was drawn over the whole ground.
        def drop(faces, up=False, down=False):
            for f in faces:
                f.normal_update()
            gone = [f for f in faces if (up and f.normal.z > 0.9) or (down and f.normal.z < -0.9)]
            L.bmesh.ops.delete(m.bm, geom=gone, context="FACES_ONLY")
        soil = m.box(P.SOIL, T(scale=(1, 1, 0.82)), shade=0.05)
        dark = m.box(P.SOIL_DARK, T((0, 0, -0.3), scale=(1.001, 1.001, 0.4)), shade=0.05)
        m.box(P.MOSS, T((0, 0, 0.45), scale=(1.02, 1.02, 0.1)), shade=0.04)
        m.box(P.MOSS_LIGHT, T((0, 0, 0.51), scale=(0.96, 0.96, 0.02)), shade=0.03)
        drop(soil, up=True, down=True)   # inside the moss and the dark soil
        drop(dark, up=True)              # inside the soil
    L.part("cube", build, loc=(0, 0, 0))


def rock():
    def build(m):
        m.ico(lambda c: P.MOSS if c.z > 1.6 else P.STONE, T((0, 0, 1.0), scale=(1.6, 1.3, 1.2)), subdiv=1, jitter=0.15)
        m.ico(P.STONE_DARK, T((1.2, 0.5, 0.6), scale=(0.9, 0.8, 0.7)), subdiv=1, jitter=0.1)
        m.ico(P.STONE_LIGHT, T((-1.1, -0.6, 0.5), scale=(0.8, 0.7, 0.55)), subdiv=1, jitter=0.1)
        m.ico(P.STONE, T((-0.4, 1.0, 1.7), scale=(0.7, 0.6, 0.6)), subdiv=1, jitter=0.1)
    L.part("rock", build)


def log():
    def build(m):
        # Lies along x; 1.6 long, radius 0.25.
        m.cone(P.BARK, T((-0.8, 0, 0.25), (0, 90, 0)), seg=8, r1=0.25, r2=0.24, depth=1.6, jitter=0.015)
        for x in (-0.81, 0.81):
            m.cone(P.WOOD_CUT, T((x, 0, 0.25), (0, 90 if x > 0 else -90, 0)), seg=8, r1=0.2, r2=0.17, depth=0.01, shade=0.02)
        m.cone(P.BARK, T((0.2, 0, 0.42), (-70, 0, 0)), seg=5, r1=0.06, r2=0.03, depth=0.22)
        m.ico(P.MOSS_LIGHT, T((-0.3, 0.05, 0.47), scale=(0.35, 0.18, 0.06)), subdiv=1, jitter=0.04)
        m.cone(P.BOLETUS_STEM, T((0.5, -0.22, 0.15), (60, 0, 0)), seg=5, r1=0.025, r2=0.025, depth=0.08)
        m.sphere(P.BOLETUS_CAP_LIGHT, T((0.5, -0.3, 0.2), (60, 0, 0), (0.07, 0.07, 0.035)), seg=6, rings=3)
    L.part("log", build)


def board():
    def build(m):
        # A plank deck, 1 by 1 by 0.12, top at y = 0: scaled per axis by the level.
        for i in range(4):
            x = -0.375 + i * 0.25
            m.box((P.BARK_LIGHT, P.WOOD_RING)[i % 2], T((x, 0, -0.03), scale=(0.23, 1.0, 0.06)), jitter=0.004)
        for y in (-0.4, 0.4):
            m.box(P.BARK, T((0, y, -0.09), scale=(1.0, 0.1, 0.06)))
    L.part("board", build)


def springboard():
    root = L.empty("springboard")

    def base(m):
        m.box(P.BARK, T((0, 0, 0.06), scale=(1.2, 1.2, 0.12)))
        m.box(P.BARK_DARK, T((0, 0.5, 0.2), scale=(1.1, 0.15, 0.2)))
        for x in (-0.3, 0.3):
            for k in range(4):
                m.cone(P.SPRING_RED if k % 2 else P.METAL, T((x, -0.05, 0.12 + k * 0.07)), seg=8, r1=0.14, r2=0.14, depth=0.06)
    L.part("Base", base, root)

    def plank(m):
        m.box(P.WOOD_CUT, T((0, -0.55, 0), scale=(1.15, 1.2, 0.08)))
        m.box(P.SPRING_RED, T((0, -0.55, 0.045), scale=(1.0, 0.18, 0.012)))
        m.box(P.SPRING_RED, T((0, -0.95, 0.045), scale=(1.0, 0.12, 0.012)))
    top = L.part("Board", plank, root, loc=(0, 0.55, 0.42), rot=(12, 0, 0))
    L.clip("Jump", 15, {top: [(0, L.pose(top)), (3, L.pose(top, drot=(-14, 0, 0))), (7, L.pose(top, drot=(6, 0, 0))),
                              (11, L.pose(top, drot=(-3, 0, 0))), (15, L.pose(top))]})


# Water -----------------------------------------------------------------------------------------

def swamp():
    root = L.empty("swamp")
    surface("Surface", root, 4.0, 4.0, 10, 10, P.SWAMP, z=0.0)

    def extras(m):
        for (x, y, r) in ((1.1, 0.8, 0.32), (-0.9, -1.0, 0.28), (-1.3, 1.1, 0.24), (0.5, -1.3, 0.22)):
            m.cone(P.MOSS, T((x, y, 0.01)), seg=7, r1=r, r2=r, depth=0.02)
        for (x, y) in ((1.8, -1.7), (-1.8, 1.6), (1.7, 1.5), (-1.6, -1.6)):
            for k in range(4):
                m.cone((P.MOSS_DARK, P.SWAMP_LIGHT)[k % 2], T((x + 0.08 * k, y - 0.05 * k, 0), (8 * (k - 1.5), 6, 0)),
                       seg=3, r1=0.04, r2=0.0, depth=0.7 + 0.1 * k)
            m.cone(P.BARK, T((x + 0.1, y, 0.55), (0, 0, 0)), seg=5, r1=0.05, r2=0.05, depth=0.2)
    L.part("Reeds", extras, root)


def river():
    root = L.empty("river")
    # 4 wide and 8 long; the current flows towards -z (Blender +y).
    surface("Surface", root, 4.0, 8.0, 8, 16, P.WATER, mat=water_mat())

    def bed(m):
        m.box(P.SOIL_DARK, T((0, 0, -0.55), scale=(4.0, 8.0, 0.1)))
        for i, (x, y) in enumerate(((1.2, 2.5), (-1.0, -1.5), (0.4, -3.2), (-1.4, 3.0), (0.9, 0.2))):
            m.ico((P.STONE, P.STONE_DARK)[i % 2], T((x, y, -0.45), scale=(0.3, 0.25, 0.15)), subdiv=1, jitter=0.05)
    L.part("Bed", bed, root)


def water():
    root = L.empty("water")
    surface("Surface", root, 1.0, 1.0, 8, 8, P.WATER_LIGHT, mat=water_mat())


def shore(name, side):
    """A river bank 1.5 wide and 8 long. side -1: the left bank (water at its +x edge)."""
    def build(m):
        w, n = 1.5, 8
        for i in range(n):
            y0, y1 = -4 + i, -4 + i + 1
            wob = 0.08 * math.sin(i * 1.7)
            outer, inner = -side * w / 2, side * w / 2 + wob * side
            # Top of the bank, then the slope into the water.
            top = [(outer, y0, 0.3), (outer, y1, 0.3), (outer * 0.1, y1, 0.28), (outer * 0.1, y0, 0.28)]
            slope = [(outer * 0.1, y0, 0.28), (outer * 0.1, y1, 0.28), (inner, y1, -0.35), (inner, y0, -0.35)]
            for quad, col in ((top, (P.MOSS, P.MOSS_LIGHT)[i % 2]), (slope, (P.SAND, P.SAND_DARK)[i % 2])):
                pts = quad if side > 0 else list(reversed(quad))
                m.poly(col, pts)
            m.poly(P.SOIL, [(outer, y0, -0.35), (outer, y1, -0.35), (outer, y1, 0.3), (outer, y0, 0.3)]
                   if side < 0 else [(outer, y0, 0.3), (outer, y1, 0.3), (outer, y1, -0.35), (outer, y0, -0.35)])
        for k in range(5):
            m.ico(P.STONE_LIGHT, T((side * 0.45, -3.3 + k * 1.6, 0.0), scale=(0.16, 0.14, 0.1)), subdiv=1, jitter=0.03)
            m.cone(P.MOSS_DARK, T((-side * 0.5, -3.6 + k * 1.7, 0.29), (6, -side * 8, 0)), seg=3, r1=0.04, r2=0.0, depth=0.45)
    L.part(name, build, mat=L.thin_mat())


def shore1():
    shore("shore1", -1)


def shore2():
    shore("shore2", 1)


# Holes -----------------------------------------------------------------------------------------

def exit_hole():
    """Vemly's home: a grassy burrow mound, its doorway facing +Z. ViewCam is a root node so that it
    becomes a direct child of the exit object."""

    def build(m):
        m.ico(P.MOSS, T((0, 0.4, 0.0), scale=(1.6, 1.4, 1.25)), subdiv=2, jitter=0.04)
        m.ico(P.MOSS_LIGHT, T((0.3, 0.2, 0.95), scale=(0.7, 0.6, 0.3)), subdiv=1, jitter=0.05)
        m.cone(P.BARK_DARK, T((0, -0.62, 0.0), (90, 0, 0)), seg=12, r1=0.62, r2=0.6, depth=0.55)
        m.cone(P.EYE, T((0, -1.18, 0.0), (90, 0, 0)), seg=12, r1=0.5, r2=0.5, depth=0.02)
        # Door frame of little logs, a lantern and stepping stones.
        for a in range(0, 181, 30):
            x, z = 0.68 * math.cos(math.radians(a)), 0.68 * math.sin(math.radians(a))
            m.cone(P.BARK_LIGHT, T((x, -1.08, z), (90, 0, 0)), seg=6, r1=0.12, r2=0.12, depth=0.2)
        m.cone(P.BARK, T((0.95, -1.05, 0)), seg=5, r1=0.05, r2=0.05, depth=0.9)
        m.sphere(P.GLOW_HINT, T((0.95, -1.12, 0.95), scale=(0.1, 0.1, 0.13)), seg=6, rings=4)
        for i, y in enumerate((-1.5, -2.1, -2.7)):
            m.cone(P.STONE_LIGHT, T((0.12 * (i % 2), y, 0)), seg=7, r1=0.28, r2=0.26, depth=0.05)
        for x, y in ((-1.2, -0.7), (1.3, -0.3), (-0.7, 1.3)):
            m.ico(P.PETAL_YELLOW, T((x, y, 0.6), scale=0.08), subdiv=1)
    L.part("Burrow", build)
    # The victory view: the camera turns 180 degrees about y from this point and looks back at the door.
    L.empty("ViewCam", None, loc=(0, -4.0, 1.8), rot=(18, 0, 0))


def start_hole():
    """Where Vemly comes out: a ring of turned earth round a dark hollow."""
    def build(m):
        for i, (x, y) in enumerate(ring(10, 0.75)):
            m.ico((P.SOIL, P.SOIL_DARK)[i % 2], T((x, y, 0.05), scale=(0.32, 0.28, 0.16)), subdiv=1, jitter=0.04)
        m.cone(P.SOIL_DARK, T((0, 0, -0.02)), seg=10, r1=0.62, r2=0.55, depth=0.04)
        m.cone(P.EYE, T((0, 0, 0.0)), seg=10, r1=0.48, r2=0.48, depth=0.025)
        for (x, y) in ((0.95, 0.3), (-0.8, -0.6), (0.2, 1.0)):
            m.cone(P.MOSS_LIGHT, T((x, y, 0), (10, 10, 0)), seg=3, r1=0.05, r2=0.0, depth=0.35)
    L.part("start", build)


# Magic places and hint spot --------------------------------------------------------------------

def magic_place(name, colour, symbol):
    root = L.empty(name)

    def base(m):
        m.cone(P.MOSS_DARK, T(), seg=12, r1=1.05, r2=1.0, depth=0.05)
        m.cone(P.mix(colour, P.MOSS, 0.55), T((0, 0, 0.05)), seg=12, r1=0.75, r2=0.75, depth=0.01)
        for i, (x, y) in enumerate(ring(7, 0.95, phase=0.05)):
            m.ico((P.STONE_LIGHT, P.STONE)[i % 2], T((x, y, 0.12), scale=(0.16, 0.14, 0.2 + 0.05 * (i % 3))), subdiv=1, jitter=0.03)
    L.part("Base", base, root)

    glow_mat = L.material("Glow" + name.split("_")[-1].capitalize(), color=colour, emission=colour, strength=2.5, alpha=0.45,
                          double=True)
    glow = L.part("Glow", lambda m: m.cone(colour, T(), seg=12, r1=0.8, r2=0.55, depth=2.2, cap=False, shade=0.02),
                  root, mat=glow_mat)
    sym_mat = L.material("Symbol" + name.split("_")[-1].capitalize(), color=colour, emission=colour, strength=1.5)
    sym = L.part("Symbol", symbol, glow, loc=(0, 0, 1.3), mat=sym_mat)
    L.clip("Idle", 60, {sym: [(0, L.pose(sym)), (30, L.pose(sym, (0, 0, 0.15), (0, 0, 180))), (60, L.pose(sym, drot=(0, 0, 360)))]})


def shield_symbol(m):
    pts = [(0, -0.42), (0.3, -0.2), (0.32, 0.22), (0.0, 0.32), (-0.32, 0.22), (-0.3, -0.2)]
    m.prism(P.GLOW_DEFENCE, [(x, z) for x, z in pts], -0.05, 0.05)
    m.ico(P.CREAM, T((0, -0.07, 0), scale=0.1), subdiv=1)
    # Stand the flat outline upright (it was built in the XY plane).
    for v in m.bm.verts:
        v.co = (v.co.x, v.co.z, v.co.y)


def drop_symbol(m):
    m.sphere(P.GLOW_WATER, T((0, 0, -0.1), scale=0.26), seg=10, rings=7)
    m.cone(P.GLOW_WATER, T((0, 0, 0.05)), seg=10, r1=0.22, r2=0.0, depth=0.42)


def map_symbol(m):
    pts = [(-0.35, -0.25), (-0.12, -0.18), (0.12, -0.25), (0.35, -0.18), (0.35, 0.28), (0.12, 0.21), (-0.12, 0.28), (-0.35, 0.21)]
    m.prism(P.GLOW_MAP, pts, -0.03, 0.03)
    m.ico(P.AMANITA_RED, T((0.12, 0.02, 0.04), scale=0.06), subdiv=1)
    for v in m.bm.verts:
        v.co = (v.co.x, v.co.z, v.co.y)


def magic_defence():
    magic_place("magic_defence", P.GLOW_DEFENCE, shield_symbol)


def magic_water():
    magic_place("magic_water", P.GLOW_WATER, drop_symbol)


def magic_map():
    magic_place("magic_map", P.GLOW_MAP, map_symbol)


def hint():
    """A little signpost with a glowing board; the text itself is shown by the game."""
    root = L.empty("hint")

    def post(m):
        m.box(P.BARK, T((0, 0, 0.6), scale=(0.12, 0.12, 1.2)))
        m.box(P.WOOD_CUT, T((0, -0.08, 1.15), (0, 0, 0), (0.9, 0.08, 0.55)), jitter=0.01)
        m.box(P.BARK_DARK, T((0, -0.13, 1.25), scale=(0.08, 0.02, 0.24)))  # "!"
        m.box(P.BARK_DARK, T((0, -0.13, 1.03), scale=(0.08, 0.02, 0.08)))
        for x, y in ((0.25, 0.2), (-0.3, -0.15), (0.1, -0.3)):
            m.cone(P.MOSS, T((x, y, 0), (12, 8, 0)), seg=3, r1=0.05, r2=0.0, depth=0.3)
    L.part("Post", post, root)
    glow_mat = L.material("GlowHint", color=P.GLOW_HINT, emission=P.GLOW_HINT, strength=2.0, alpha=0.4, double=True)
    L.part("Glow", lambda m: m.cone(P.GLOW_HINT, T(), seg=12, r1=0.75, r2=0.75, depth=0.05, shade=0.0), root, mat=glow_mat)


# Foods -----------------------------------------------------------------------------------------

def amanita():
    def build(m):
        m.cone(P.CREAM, T(), seg=7, r1=0.09, r2=0.07, depth=0.3)
        m.cone(P.SPOT_WHITE, T((0, 0, 0.2)), seg=7, r1=0.11, r2=0.08, depth=0.03)
        m.sphere(lambda c: P.AMANITA_RED if c.z > 0.3 else P.CREAM, T((0, 0, 0.3), scale=(0.25, 0.25, 0.16)), seg=10, rings=6)
        for i in range(7):
            a = 2 * math.pi * i / 7
            r = 0.15 if i % 2 else 0.08
            z = 0.3 + 0.16 * math.sqrt(max(0.0, 1 - (r / 0.25) ** 2))
            m.ico(P.SPOT_WHITE, T((math.cos(a) * r, math.sin(a) * r, z), scale=(0.035, 0.035, 0.015)), subdiv=1)
        m.ico(P.SPOT_WHITE, T((0, 0, 0.46), scale=(0.04, 0.04, 0.015)), subdiv=1)
    L.part("amanita", build)


def boletus():
    def build(m):
        m.cone(P.BOLETUS_STEM, T(), seg=8, r1=0.13, r2=0.1, depth=0.3)
        m.sphere(P.BOLETUS_STEM, T((0, 0, 0.08), scale=(0.15, 0.15, 0.12)), seg=8, rings=5)
        m.sphere(lambda c: P.BOLETUS_CAP if c.z > 0.3 else P.SAND, T((0, 0, 0.3), scale=(0.26, 0.26, 0.15)), seg=10, rings=6)
        m.ico(P.BOLETUS_CAP_LIGHT, T((0.05, -0.06, 0.43), scale=(0.1, 0.09, 0.03)), subdiv=1)
    L.part("boletus", build)


def apple():
    def build(m):
        m.sphere(lambda c: P.APPLE_BLUSH if c.y < -0.15 and c.z > 0.3 else P.APPLE_RED, T((0, 0, 0.38), scale=(0.4, 0.4, 0.36)),
                 seg=10, rings=7)
        m.cone(P.BARK, T((0, 0, 0.68), (8, 0, 0)), seg=4, r1=0.025, r2=0.02, depth=0.16)
        m.sphere(P.LEAF, T((0.1, 0, 0.8), (0, 30, 0), (0.13, 0.06, 0.02)), seg=6, rings=3)
    L.part("apple", build)


def pear():
    def build(m):
        m.sphere(lambda c: P.PEAR_BLUSH if c.y < -0.12 else P.PEAR, T((0, 0, 0.22), scale=(0.24, 0.24, 0.22)), seg=10, rings=7)
        m.sphere(P.PEAR, T((0, 0, 0.45), scale=(0.15, 0.15, 0.18)), seg=9, rings=6)
        m.cone(P.BARK, T((0, 0, 0.6), (-8, 0, 0)), seg=4, r1=0.02, r2=0.015, depth=0.12)
        m.sphere(P.LEAF, T((-0.08, 0, 0.68), (0, -30, 0), (0.11, 0.05, 0.02)), seg=6, rings=3)
    L.part("pear", build)


# Butterfly and angel ---------------------------------------------------------------------------

def butterfly():
    """Faces backwards: the head points to the game's -Z (Blender +Y), as the flight code expects."""
    root = L.empty("butterfly")

    def body(m):
        m.sphere(P.WING_EDGE, T((0, 0, 0), scale=(0.03, 0.14, 0.03)), seg=6, rings=5)
        m.sphere(P.WING_EDGE, T((0, 0.15, 0.01), scale=0.04), seg=6, rings=4)
        for sx in (-1, 1):
            m.cone(P.WING_EDGE, T((sx * 0.015, 0.17, 0.03), (-60, sx * 25, 0)), seg=3, r1=0.006, r2=0.004, depth=0.12)
    b = L.part("Body", body, root)
    wings = []
    for side, sx in (("L", -1), ("R", 1)):
        def wing(m, sx=sx):
            m.sphere(lambda c: P.WING_SPOT if abs(c.x) > 0.17 and c.y > 0.02 else P.WING_ORANGE,
                     T((sx * 0.13, 0.05, 0), (0, 0, sx * -20), (0.14, 0.1, 0.008)), seg=8, rings=4)
            m.sphere(lambda c: P.WING_EDGE if c.y < -0.12 else P.mix(P.WING_ORANGE, P.AMANITA_RED, 0.35),
                     T((sx * 0.1, -0.08, 0), (0, 0, sx * 25), (0.09, 0.07, 0.006)), seg=7, rings=3)
        wings.append(L.part("Wing_" + side, wing, b, mat=L.thin_mat()))
    wl, wr = wings
    L.clip("Fly", 8, {
        wl: [(0, L.pose(wl, drot=(0, 60, 0))), (4, L.pose(wl, drot=(0, -30, 0))), (8, L.pose(wl, drot=(0, 60, 0)))],
        wr: [(0, L.pose(wr, drot=(0, -60, 0))), (4, L.pose(wr, drot=(0, 30, 0))), (8, L.pose(wr, drot=(0, -60, 0)))],
        b: [(0, L.pose(b, (0, 0, 0.02))), (4, L.pose(b, (0, 0, -0.02))), (8, L.pose(b, (0, 0, 0.02)))],
    })
    L.clip("Idle", 60, {
        wl: [(0, L.pose(wl, drot=(0, 80, 0))), (30, L.pose(wl, drot=(0, 20, 0))), (60, L.pose(wl, drot=(0, 80, 0)))],
        wr: [(0, L.pose(wr, drot=(0, -80, 0))), (30, L.pose(wr, drot=(0, -20, 0))), (60, L.pose(wr, drot=(0, -80, 0)))],
        b: [(0, L.pose(b)), (60, L.pose(b))],
    })


def angel():
    """Vemly's little angel: a pale round figure with wings and a halo, floating over the body."""
    root = L.empty("angel")

    def body(m):
        m.ico(P.ANGEL, T(scale=0.4), subdiv=2, jitter=0.01, shade=0.03)
        for sx in (-1, 1):
            m.sphere(P.EYE, T((sx * 0.13, -0.37, 0.07), scale=(0.035, 0.02, 0.008)), seg=6, rings=3)  # closed eyes
            m.sphere(P.ANGEL, T((sx * 0.22, -0.05, 0.33), scale=(0.08, 0.04, 0.1)), seg=6, rings=4)
            m.sphere(P.CHEEK, T((sx * 0.2, -0.34, -0.06), scale=(0.05, 0.02, 0.035)), seg=6, rings=3)
        m.sphere(P.NOSE, T((0, -0.41, -0.02), scale=(0.04, 0.03, 0.03)), seg=6, rings=3)
    b = L.part("Body", body, root, loc=(0, 0, 0.6))
    halo_mat = L.material("Halo", color=P.HALO, emission=P.HALO, strength=2.0)
    L.part("Halo", lambda m: m.cone(P.HALO, T(), seg=14, r1=0.24, r2=0.24, depth=0.03, cap=False), b, loc=(0, 0, 0.55),
           rot=(10, 0, 0), mat=halo_mat)
    wings = []
    for side, sx in (("L", -1), ("R", 1)):
        def wing(m, sx=sx):
            for k in range(3):
                m.sphere(P.mix(P.ANGEL, P.SKY, 0.15 * k), T((sx * (0.18 + 0.1 * k), 0.02 * k, 0.1 - 0.09 * k),
                                                             (0, sx * (15 + 20 * k), 0), (0.2 - 0.03 * k, 0.03, 0.08)), seg=6, rings=3)
        wings.append(L.part("Wing_" + side, wing, b, loc=(sx * 0.25, 0.25, 0.1), mat=L.thin_mat()))
    wl, wr = wings
    L.clip("Float", 48, {
        b: [(0, L.pose(b)), (24, L.pose(b, (0, 0, 0.15))), (48, L.pose(b))],
        wl: [(0, L.pose(wl, drot=(0, 25, 0))), (12, L.pose(wl, drot=(0, -20, 0))), (24, L.pose(wl, drot=(0, 25, 0))),
             (36, L.pose(wl, drot=(0, -20, 0))), (48, L.pose(wl, drot=(0, 25, 0)))],
        wr: [(0, L.pose(wr, drot=(0, -25, 0))), (12, L.pose(wr, drot=(0, 20, 0))), (24, L.pose(wr, drot=(0, -25, 0))),
             (36, L.pose(wr, drot=(0, 20, 0))), (48, L.pose(wr, drot=(0, -25, 0)))],
    })


MODELS = {
    "wall": wall, "cube": cube, "rock": rock, "log": log, "board": board, "springboard": springboard,
    "swamp": swamp, "river": river, "water": water, "shore1": shore1, "shore2": shore2,
    "exit": exit_hole, "start": start_hole,
    "magic_defence": magic_defence, "magic_water": magic_water, "magic_map": magic_map, "hint": hint,
    "amanita": amanita, "boletus": boletus, "apple": apple, "pear": pear,
    "butterfly": butterfly, "angel": angel,
}

if __name__ == "__main__":
    L.build(MODELS)
