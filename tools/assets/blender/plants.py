"""Trees, bushes, grass, stumps, burs, stones and flowers.

blender -b --factory-startup --python plants.py -- OUTDIR [name ...]

Plants, stumps, burs and stones are modelled with their own up axis along the glTF +Z of the part
that carries the level's rotation; that part is stored with the rotation x = 270, which stands them
up (design note in tools/assets/README.md). Flowers stand Y-up and turn only about y.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lowpoly as L  # noqa: E402
from lowpoly import P, T  # noqa: E402


def zup(root_name, part_name, build, part_loc=(0, 0, 0)):
    """root_name/part_name with the part carrying the stand-up rotation; part_name None means
    the root itself is the rotation part."""
    if part_name is None:
        ob = L.part(root_name, build, None, rot=L.STAND_UP)
    else:
        root = L.empty(root_name)
        ob = L.part(part_name, build, root, loc=part_loc, rot=L.STAND_UP)
    L.lay_down(ob)
    return ob


def ring(n, r, z=0.0, phase=0.0):
    return [(r * math.cos(2 * math.pi * (i / n + phase)), r * math.sin(2 * math.pi * (i / n + phase)), z)
            for i in range(n)]


# Stumps, grass, bushes -------------------------------------------------------------------------

def stump_build(m):
    m.cone(P.BARK, T(), seg=9, r1=0.72, r2=0.6, depth=0.85, jitter=0.03)
    m.cone(P.WOOD_CUT, T((0, 0, 0.85)), seg=9, r1=0.57, r2=0.5, depth=0.04, shade=0.02)
    m.cone(P.WOOD_RING, T((0, 0, 0.885)), seg=9, r1=0.32, r2=0.3, depth=0.012, shade=0.02)
    m.cone(P.BARK_DARK, T((0, 0, 0.89)), seg=6, r1=0.08, r2=0.07, depth=0.01)
    for i, (x, y, _) in enumerate(ring(5, 0.62, phase=0.1)):
        a = math.degrees(math.atan2(y, x))
        m.cone(P.BARK_DARK, T((x, y, 0), (0, 62, a)), seg=4, r1=0.17, r2=0.04, depth=0.5, jitter=0.02)
    # A cushion of moss on one side of the cut and a tiny mushroom.
    m.ico(P.MOSS_LIGHT, T((0.35, 0.25, 0.86), scale=(0.3, 0.24, 0.08)), subdiv=1, jitter=0.04)
    m.cone(P.CREAM, T((-0.72, -0.2, 0.0)), seg=5, r1=0.03, r2=0.03, depth=0.14)
    m.sphere(P.AMANITA_RED, T((-0.72, -0.2, 0.15), scale=(0.09, 0.09, 0.05)), seg=6, rings=4)


def stump():
    zup("stump_main", "stump 1", stump_build)


def grass_build(m):
    blades = [(0.0, 0.0, 1.0)] + [(0.09 * math.cos(a), 0.09 * math.sin(a), 0.75 + 0.25 * ((i * 7) % 5) / 4)
                                  for i, a in enumerate(2 * math.pi * k / 11 for k in range(11))]
    for i, (x, y, h) in enumerate(blades):
        lean = 18 + (i * 13) % 20
        az = math.degrees(math.atan2(y, x)) if (x or y) else 0
        col = (P.MOSS, P.MOSS_LIGHT, P.MOSS_DARK, P.MOSS_PALE)[i % 4]
        m.cone(col, T((x, y, 0), (0, lean if i else 4, az)), seg=3, r1=0.07, r2=0.0, depth=h)


def grass():
    zup("bush", "grass_bush 1", grass_build)


def bush_build(m):
    blobs = [((0, 0, 0.75), 0.85), ((0.75, 0.2, 0.6), 0.65), ((-0.7, 0.3, 0.55), 0.6),
             ((0.2, -0.6, 0.55), 0.6), ((-0.2, 0.55, 1.05), 0.55), ((0.35, 0.1, 1.35), 0.45)]
    for i, (c, r) in enumerate(blobs):
        col = (P.MOSS, P.MOSS_DARK, P.MOSS_LIGHT)[i % 3]
        m.ico(col, T(c, scale=(r * 1.1, r * 1.1, r * 0.9)), subdiv=1, jitter=0.08)
    for (x, y, z) in ((0.6, -0.45, 0.9), (-0.55, -0.35, 0.75), (0.15, -0.5, 1.25), (-0.8, 0.1, 0.9)):
        m.ico(P.AMANITA_RED, T((x, y, z), scale=0.07), subdiv=1)


def bush():
    zup("bush_main", "bush 1", bush_build)


# Trees -----------------------------------------------------------------------------------------

def fir_build(m, height=12.0, tiers=4, colours=(P.FIR_DARK, P.FIR, P.FIR_LIGHT), radius=3.0, trunk=2.2):
    m.cone(P.BARK_DARK, T(), seg=7, r1=0.42, r2=0.3, depth=trunk + 1.0, jitter=0.03)
    z = trunk
    step = (height - trunk) / (tiers + 0.6)
    for i in range(tiers):
        r = radius * (1 - i / (tiers + 0.5))
        m.cone(colours[i % len(colours)], T((0, 0, z), (0, 0, i * 17)), seg=8, r1=r, r2=r * 0.18,
               depth=step * 1.6, jitter=0.12 * r / radius)
        z += step
    m.cone(colours[-1], T((0, 0, z)), seg=6, r1=radius * 0.22, r2=0.0, depth=height - z)


def fir():
    zup("fir_tree", None, lambda m: fir_build(m))


def fir2():
    zup("fir_tree2", None, lambda m: fir_build(
        m, height=8.0, tiers=5, radius=2.0, trunk=1.2,
        colours=(P.mix(P.FIR_DARK, "#1f3f4a", 0.4), P.mix(P.FIR, "#2f5a62", 0.4), P.mix(P.FIR_LIGHT, "#4d8a80", 0.3))))


def canopy(m, blobs, cols):
    for i, (c, r) in enumerate(blobs):
        m.ico(cols[i % len(cols)], T(c, scale=(r, r, r * 0.85)), subdiv=1, jitter=0.1 * r)


def tree1_build(m):
    m.cone(P.BARK, T(), seg=7, r1=0.38, r2=0.24, depth=4.2, jitter=0.03)
    m.cone(P.BARK, T((0, 0, 2.6), (0, 50, 30)), seg=5, r1=0.14, r2=0.06, depth=1.6)
    for (x, y, _) in ring(4, 0.3, phase=0.12):
        m.cone(P.BARK_DARK, T((x, y, 0), (0, 55, math.degrees(math.atan2(y, x)))), seg=4, r1=0.12, r2=0.03, depth=0.45)
    canopy(m, [((0, 0, 5.4), 1.9), ((1.2, 0.4, 4.6), 1.3), ((-1.1, -0.3, 4.8), 1.25),
               ((0.2, -1.0, 4.7), 1.1), ((0.3, 0.5, 6.6), 1.1)],
           (P.MOSS_LIGHT, P.MOSS, P.MOSS_PALE))
    for (x, y, z) in ((1.5, -0.9, 4.6), (-1.4, -1.0, 5.0), (0.3, -1.9, 5.3)):
        m.ico(P.APPLE_RED, T((x, y, z), scale=0.16), subdiv=1)


def tree1():
    # The level turns the inner part by small angles only, so the stand-up sits one level higher.
    top = L.empty("small_tree", rot=L.STAND_UP)
    g = L.part("Group001", tree1_build, top)
    L.lay_down(g)


def tree2_build(m):
    m.cone(P.BARK, T(), seg=9, r1=1.0, r2=0.65, depth=9.5, jitter=0.06)
    for (x, y, _) in ring(6, 0.85, phase=0.05):
        m.cone(P.BARK_DARK, T((x, y, 0), (0, 60, math.degrees(math.atan2(y, x)))), seg=5, r1=0.38, r2=0.08, depth=1.4, jitter=0.04)
    m.cone(P.BARK, T((0, 0, 6.5), (0, 48, 20)), seg=6, r1=0.35, r2=0.18, depth=4.0)
    m.cone(P.BARK, T((0, 0, 7.2), (0, -45, 200)), seg=6, r1=0.3, r2=0.15, depth=3.5)
    canopy(m, [((0, 0, 13.0), 4.3), ((3.6, 1.0, 11.0), 3.0), ((-3.2, -1.0, 11.5), 3.1), ((0.8, -3.0, 11.3), 2.8),
               ((-0.8, 3.0, 11.6), 2.9), ((1.0, 0.5, 15.8), 2.6), ((-2.0, 1.2, 14.6), 2.2)],
           (P.MOSS_DARK, P.MOSS, P.FIR_LIGHT, P.MOSS))
    m.sphere(P.BARK_DARK, T((0, -0.9, 3.0), scale=(0.25, 0.12, 0.35)), seg=6, rings=4)  # a knot hole


def tree2():
    zup("big_tree", None, tree2_build)


# Burs and stones -------------------------------------------------------------------------------

def bur_build(m):
    m.ico(P.mix(P.MOSS_DARK, P.BARK, 0.45), T(scale=0.42), subdiv=1, jitter=0.03)
    n = 26
    ga = math.pi * (3 - math.sqrt(5))
    for i in range(n):
        z = 1 - 2 * (i + 0.5) / n
        r = math.sqrt(1 - z * z)
        d = (r * math.cos(ga * i), r * math.sin(ga * i), z)
        from mathutils import Vector
        rot = Vector(d).to_track_quat("Z", "Y").to_euler()
        col = P.mix(P.SAND, P.BARK_LIGHT, 0.3) if i % 2 else P.MOSS_PALE
        m.cone(col, T(tuple(c * 0.36 for c in d), tuple(math.degrees(a) for a in rot)), seg=3, r1=0.07, r2=0.0, depth=0.3)


def bur():
    # The whole ball turns about its centre, half its height above the ground.
    zup("bur_main", "bur 1", bur_build, part_loc=(0, 0, 0.6))


def boulder(m, r, squash, col_top, col_side, seed_jitter, subdiv=1):
    def col(c):
        return col_top if c.z > r * squash * 1.3 else col_side
    m.ico(col, T((0, 0, r * squash * 0.75), scale=(r, r * 0.85, r * squash)), subdiv=subdiv, jitter=seed_jitter)


def stone5_build(m):
    boulder(m, 2.0, 0.75, P.MOSS, P.STONE, 0.16)
    m.ico(P.STONE_LIGHT, T((1.6, -0.8, 0.4), scale=(0.7, 0.6, 0.5)), subdiv=1, jitter=0.1)


def stone6_build(m):
    # A wide, low rock shelf: at the levels' small scales it reads as a flat stone.
    m.ico(lambda c: P.MOSS_LIGHT if c.z > 2.7 else P.STONE_DARK if c.z < 1.0 else P.STONE,
          T((0, 0, 1.75), scale=(6.0, 4.5, 1.8)), subdiv=2, jitter=0.12)
    m.ico(P.STONE_LIGHT, T((3.0, 2.4, 2.6), scale=(2.2, 1.8, 1.5)), subdiv=1, jitter=0.12)


def stone7_build(m):
    m.cone(lambda c: P.MOSS if c.z > 1.6 else P.STONE, T(), seg=6, r1=1.1, r2=0.35, depth=2.4, jitter=0.12)
    m.ico(P.STONE_DARK, T((0.9, 0.5, 0.3), scale=(0.55, 0.45, 0.4)), subdiv=1, jitter=0.06)


def stone5():
    zup("stone5_main", None, stone5_build)


def stone6():
    zup("stone6_main", None, stone6_build)


def stone7():
    zup("main", "stone7 1", stone7_build)


# Flowers, sand, flat stones (Y-up, turned about y) ----------------------------------------------

def flower_head(m, pos, petal, centre, n=6, size=0.22, tilt=20):
    x, y, z = pos
    for i in range(n):
        a = 2 * math.pi * i / n
        px, py = x + math.cos(a) * size * 0.75, y + math.sin(a) * size * 0.75
        m.sphere(petal, T((px, py, z), (0, tilt * 0.5, math.degrees(a)), (size * 0.6, size * 0.3, size * 0.1)), seg=6, rings=3)
    m.sphere(centre, T((x, y, z + 0.02), scale=(size * 0.4, size * 0.4, size * 0.22)), seg=6, rings=4)


def flower1_build(m):
    stems = [((0, 0), 1.4), ((0.35, 0.2), 1.0), ((-0.3, 0.25), 1.15), ((0.05, -0.35), 0.8)]
    for (x, y), h in stems:
        m.cone(P.MOSS, T((x * 0.3, y * 0.3, 0), (math.degrees(-y) * 0.6, math.degrees(x) * 0.6, 0)), seg=4,
               r1=0.035, r2=0.025, depth=h)
        flower_head(m, (x, y, h), P.PETAL_WHITE, P.PETAL_YELLOW)
    for a in range(0, 360, 72):
        m.cone(P.MOSS_LIGHT, T((0, 0, 0), (0, 70, a)), seg=3, r1=0.08, r2=0.0, depth=0.5)


def flower2_build(m):
    for i, ((x, y), h) in enumerate([((0, 0), 1.2), ((0.3, -0.2), 0.9), ((-0.28, -0.15), 1.0), ((0.05, 0.32), 0.75)]):
        m.cone(P.MOSS_DARK, T((0, 0, 0), (math.degrees(-y) * 0.6, math.degrees(x) * 0.6, 0)), seg=4, r1=0.035, r2=0.025, depth=h)
        col = (P.PETAL_PINK, P.PETAL_BLUE)[i % 2]
        # A tulip-like cup of five petals.
        for k in range(5):
            a = 2 * math.pi * k / 5
            m.sphere(col, T((x + math.cos(a) * 0.07, y + math.sin(a) * 0.07, h + 0.1),
                            (math.degrees(math.sin(a)) * -0.3, math.degrees(math.cos(a)) * 0.3, 0),
                            (0.08, 0.08, 0.16)), seg=6, rings=4)
    for a in range(20, 380, 90):
        m.cone(P.MOSS, T((0, 0, 0), (0, 65, a)), seg=3, r1=0.09, r2=0.0, depth=0.55)


def yup(name, build):
    """A Y-up model: built upright in Blender, exported as is."""
    return L.part(name, build)


def flower1():
    yup("flower1", flower1_build)


def flower2():
    yup("flower2", flower2_build)


def sand_build(m):
    pts = [(math.cos(a) * r, math.sin(a) * r * 0.9) for a, r in
           ((2 * math.pi * i / 14, 1.5 + 0.18 * math.sin(i * 2.3)) for i in range(14))]
    m.prism(P.SAND, pts, 0.0, 0.05, shade=0.02)
    for i, (x, y) in enumerate(((0.6, 0.3), (-0.7, -0.4), (0.1, -0.9), (-0.3, 0.8), (0.9, -0.5))):
        m.ico((P.SAND_DARK, P.STONE_LIGHT)[i % 2], T((x, y, 0.05), scale=(0.12, 0.1, 0.06)), subdiv=1, jitter=0.02)


def stone_plane_build(m):
    # A cluster of flat paving stones, about 3 by 3.
    for i, (cx, cy, r) in enumerate(((0, 0, 0.8), (1.0, 0.6, 0.55), (-0.9, 0.7, 0.6), (0.9, -0.8, 0.6),
                                     (-0.8, -0.8, 0.55), (0.1, 1.2, 0.45), (0.1, -1.2, 0.45))):
        n = 6 + i % 3
        pts = [(cx + math.cos(2 * math.pi * k / n + i) * r * (0.85 + 0.15 * ((k * 5 + i) % 3) / 2),
                cy + math.sin(2 * math.pi * k / n + i) * r * (0.85 + 0.15 * ((k * 3 + i) % 3) / 2)) for k in range(n)]
        m.prism((P.STONE_LIGHT, P.STONE)[i % 2], pts, 0.0, 0.12 + 0.03 * (i % 2), shade=0.05)


def sand():
    yup("sand", sand_build)


def stone_plane():
    yup("stone_plane", stone_plane_build)


MODELS = {
    "stump": stump, "grass": grass, "bush": bush, "fir": fir, "fir2": fir2, "tree1": tree1, "tree2": tree2,
    "bur": bur, "stone5": stone5, "stone6": stone6, "stone7": stone7,
    "flower1": flower1, "flower2": flower2, "sand": sand, "stone_plane": stone_plane,
}

if __name__ == "__main__":
    L.build(MODELS)
