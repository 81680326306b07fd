#!/usr/bin/env python3
"""Compiles the level maps in tools/levels/maps/ into JSON documents for `mossytrail-level encode`.

    tools/levels/compile_levels.py OUT_DIR [MAP ...]    writes OUT_DIR/LevelNNN.json

A map file is a top-down picture of one level, two metres a character, far end (+z) at the top,
+x to the right, with a few header lines above it:

    # The one-line idea of the level
    chapter 2 Thorny wood        chapter number and name (names the look: trees, plants, ground)
    trees fir tree1              kinds a `T` may become (optional; else the chapter's)
    plants grass flower1         kinds a `t` may become (optional; else the chapter's)
    hints 24 26                  message ids of the `H` spots in reading order
    bear 1 2 3 4                 a bear walking the route through markers 1, 2, 3, 4 (and back to 1)
    wolf c d                     a wolf, the same way
    exit 90                      the exit's heading in degrees (default 180)
    dress 30                     percent of the free cells along the walls that get a plant
                                 (default 30; plants that stop nothing, chosen from `plants`)
    map
    ##########
    #S..a....#
    ...

Map characters:
    #  wall (runs of two or more along x or z)   .  ground (space too)
    S  start: the player's fixed place, the origin of the level scene
    E  exit     a amanita  b boletus  A apple  P pear   (a food with sand or slab on three sides
                                                    lies on sand or a slab too)
    ~  river (bands two wide, the water running along the band, every stretch of water at least
       four cells long)   =  board bridge across a river band
    o  swamp (2x2 blocks)       :  sand       _  stone plane
    R  rock     L  log (runs)   x  bur        J  springboard (throws along +z; `J` in a row with
                                                 `<`/`>` beside it throws toward that side)
    T  tree     t  plant        k  stump      O  stone5   G  stone6   I  stone7
    D  defence magic   V  water magic   M  map magic   H  hint spot   ^  butterfly
    0-9 c d e h i j l m n q r s u v y z   patrol markers (ground) named in bear/wolf lines

Every piece is stored the way the in-game export captures it: walls, rocks, swamps, rivers and
butterflies without a scale; cubes, logs, boards, shores and waters per axis; everything else with
a uniform scale. Angles are stored as the engine reads them back. The output is deterministic:
the choices of level n come from a generator seeded with n.
"""
import json
import math
import os
import random
import re
import sys

CELL = 2.0

KINDS = {
    "walls": ("wall", "Environment/Walls", "self"),
    "cubes": ("cube", "Environment/Cubes", "self"),
    "rocks": ("rock", "Environment/Rocks", "self"),
    "sands": ("sand", "Environment/Sands", "self"),
    "swamps": ("swamp", "Environment/Swamps", "self"),
    "rivers": ("river", "Environment/Rivers", "self"),
    "logs": ("log", "Environment/Logs", "self"),
    "stone_planes": ("stone_plane", "Environment/Landstones", "self"),
    "flower1s": ("flower1", "Environment/Flowers/Flower1s", "self"),
    "flower2s": ("flower2", "Environment/Flowers/Flower2s", "self"),
    "stumps": ("stump", "Environment/Stumps", "stump_main/stump 1"),
    "grasses": ("grass", "Environment/Grass", "bush/grass_bush 1"),
    "bushes": ("bush", "Environment/Bushes", "bush_main/bush 1"),
    "firs": ("fir", "Environment/Trees/Firs", "fir_tree"),
    "fir2s": ("fir2", "Environment/Trees/Fir2s", "fir_tree2"),
    "tree1s": ("tree1", "Environment/Trees/Tree1s", "small_tree/Group001"),
    "tree2s": ("tree2", "Environment/Trees/Tree2s", "big_tree"),
    "butterflies": ("butterfly", "Environment/Butterflies", "self"),
    "burs": ("bur", "Environment/Burs", "bur_main/bur 1"),
    "stone5s": ("stone5", "Environment/Stones/Stone5s", "stone5_main"),
    "stone6s": ("stone6", "Environment/Stones/Stone6s", "stone6_main"),
    "stone7s": ("stone7", "Environment/Stones/Stone7s", "main/stone7 1"),
    "amanitas": ("amanita", "Environment/Foods/Amanitas", "self"),
    "boletuses": ("boletus", "Environment/Foods/Boletuses", "self"),
    "apples": ("apple", "Environment/Foods/Apples", "self"),
    "pears": ("pear", "Environment/Foods/Pears", "self"),
    "boards": ("board", "Environment/Boards", "self"),
    "bears": ("bear", "Environment/Bears", "self"),
    "wolfs": ("wolf", "Environment/Wolfs", "self"),
    "shore1s": ("shore1", "Environment/Shore1s", "self"),
    "shore2s": ("shore2", "Environment/Shore2s", "self"),
    "waters": ("water", "Environment/Waters", "self"),
    "springboards": ("springboard", "Environment/SpringBoards", "self"),
    "holeexits": ("exit", "Environment/Exit", "self"),
    "magics_defence": ("magic_defence", "Environment/Magics/Defence", "self"),
    "magics_water": ("magic_water", "Environment/Magics/Water", "self"),
    "magics_map": ("magic_map", "Environment/Magics/Map", "self"),
    "hints": ("hint", "Environment/Hints", "self"),
    "holestarts": ("start", "Environment/Holestart", "self"),
}

# Member order of the level file's root record (field name, kind).
FIELDS = [
    ("walls", "walls"), ("cubes", "cubes"), ("rocks", "rocks"), ("swamps", "swamps"),
    ("rivers", "rivers"), ("logs", "logs"), ("sands", "sands"), ("stone_planes", "stone_planes"),
    ("flower1s", "flower1s"), ("flower2s", "flower2s"), ("magicsDefence", "magics_defence"),
    ("magicsWater", "magics_water"), ("magicsMap", "magics_map"), ("stumps", "stumps"),
    ("grasses", "grasses"), ("bushes", "bushes"), ("firs", "firs"), ("fir2s", "fir2s"),
    ("tree1s", "tree1s"), ("tree2s", "tree2s"), ("butterflies", "butterflies"), ("burs", "burs"),
    ("stone5s", "stone5s"), ("stone6s", "stone6s"), ("stone7s", "stone7s"), ("boards", "boards"),
    ("amanitas", "amanitas"), ("boletuses", "boletuses"), ("apples", "apples"), ("pears", "pears"),
    ("bears", "bears"), ("wolfs", "wolfs"), ("springboards", "springboards"),
    ("holeexits", "holeexits"), ("holestarts", "holestarts"), ("hints", "hints"),
    ("shore1s", "shore1s"), ("shore2s", "shore2s"), ("waters", "waters"),
]

# Scale the export captures for each kind.
NO_SCALE = {"walls", "rocks", "swamps", "rivers", "butterflies"}
PER_AXIS = {"cubes", "logs", "boards", "shore1s", "shore2s", "waters"}

# The look of each chapter: what a `T` and a `t` become.
CHAPTER_LOOK = {
    1: (["tree1s", "firs"], ["grasses", "flower1s", "flower2s"]),
    2: (["firs", "fir2s"], ["bushes", "grasses", "stumps"]),
    3: (["tree2s", "tree1s"], ["grasses", "bushes", "flower2s"]),
    4: (["fir2s", "tree1s"], ["flower1s", "grasses", "stumps"]),
    5: (["tree1s", "tree2s"], ["grasses", "flower1s", "bushes"]),
    6: (["firs", "fir2s", "tree2s"], ["bushes", "stumps", "grasses"]),
    7: (["tree2s", "firs"], ["flower2s", "bushes", "grasses"]),
    8: (["firs", "fir2s", "tree1s", "tree2s"], ["grasses", "bushes", "flower1s", "flower2s", "stumps"]),
}

SCALES = {
    "firs": (0.4, 0.6), "fir2s": (0.6, 0.8), "tree1s": (0.4, 0.6), "tree2s": (0.3, 0.45),
    "grasses": (0.6, 1.1), "bushes": (0.4, 0.6), "flower1s": (0.3, 0.5), "flower2s": (0.3, 0.5),
    "stumps": (0.6, 0.9), "stone5s": (0.3, 0.45), "stone6s": (0.15, 0.22), "stone7s": (0.45, 0.65),
}

MARKERS = set("0123456789cdehijlmnqrsuvyz")
RIVER_LEN = 8.0     # a river piece along its flow; it stores no scale
RIVER_WIDE = 4.0
SHORE_WIDE = 1.5
WALL_LEN = 4.0      # spacing of wall segments (each is a little longer, so they join)
LOG_LEN = 1.64
SWAMP = 4.0
# The ground slab's top stands 0.02 above y = 0: water surfaces sit just over it, boards over them.
WATER_Y = 0.04
BOARD_Y = 0.07


class MapError(Exception):
    pass


def r3(v):
    return round(v, 3)


def angle(a):
    """An angle as the engine reads it back: in [0, 360)."""
    a = round(a % 360.0, 2)
    return 0.0 if a >= 360.0 else a


class Level:
    def __init__(self, number):
        self.number = number
        self.kinds = {kind: [] for kind in KINDS}

    def add(self, kind, x, y, z, rot=(0.0, 0.0, 0.0), scale=1.0, axes=(1.0, 1.0, 1.0), ident=0,
            waypoints=None):
        name, path, part = KINDS[kind]
        if kind in NO_SCALE:
            scale, axes = 0.0, (0.0, 0.0, 0.0)
        elif kind in PER_AXIS:
            scale = 0.0
            axes = tuple(r3(a) for a in axes)
        else:
            scale, axes = round(scale, 3), (0.0, 0.0, 0.0)
        if kind in ("bears", "wolfs") and waypoints is None:
            waypoints = []
        self.kinds[kind].append({
            "name": name, "hierPath": path, "posX": r3(x), "posY": r3(y), "posZ": r3(z),
            "rotationName": part, "rotX": angle(rot[0]), "rotY": angle(rot[1]), "rotZ": angle(rot[2]),
            "scale": scale, "scaleX": axes[0], "scaleY": axes[1], "scaleZ": axes[2], "id": ident,
            "waypoints": None if waypoints is None else
            [{"posX": r3(p[0]), "posY": r3(p[1]), "posZ": r3(p[2])} for p in waypoints],
        })

    def document(self):
        doc = {"$type": "GameLevelBinHolder", "levelNo": self.number}
        for field, kind in FIELDS:
            doc[field] = self.kinds[kind]
        return doc


class LevelMap:
    """The parsed text of one map file."""

    def __init__(self, path):
        self.path = path
        self.idea = ""
        self.chapter = 0
        self.chapter_name = ""
        self.trees = None
        self.plants = None
        self.hints = []
        self.patrols = []   # (kind, [marker, ...])
        self.exit_heading = 180.0
        self.dress = 30.0
        self.rows = []
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        in_map = False
        for n, line in enumerate(lines, 1):
            if in_map:
                if line.strip() == "" and not self.rows:
                    continue
                self.rows.append(line.rstrip())
                continue
            text = line.strip()
            if not text:
                continue
            if text.startswith("#"):
                if not self.idea:
                    self.idea = text.lstrip("#").strip()
                continue
            words = text.split()
            key, args = words[0], words[1:]
            if key == "map":
                in_map = True
            elif key == "chapter":
                self.chapter = int(args[0])
                self.chapter_name = " ".join(args[1:])
            elif key == "trees":
                self.trees = [kind_name(a, path, n) for a in args]
            elif key == "plants":
                self.plants = [kind_name(a, path, n) for a in args]
            elif key == "hints":
                self.hints = [int(a) for a in args]
            elif key in ("bear", "wolf"):
                if not args or any(a not in MARKERS for a in args):
                    raise MapError("%s:%d: a patrol names markers from %s" % (path, n, "".join(sorted(MARKERS))))
                self.patrols.append(("bears" if key == "bear" else "wolfs", args))
            elif key == "exit":
                self.exit_heading = float(args[0])
            elif key == "dress":
                self.dress = float(args[0])
            else:
                raise MapError("%s:%d: unknown line %r" % (path, n, key))
        while self.rows and not self.rows[-1].strip():
            self.rows.pop()
        if not self.idea:
            raise MapError("%s: the first line names the level's idea" % path)
        if self.chapter not in CHAPTER_LOOK:
            raise MapError("%s: no chapter line (1..%d)" % (path, len(CHAPTER_LOOK)))
        if not self.rows:
            raise MapError("%s: no map" % path)
        self.width = max(len(r) for r in self.rows)
        self.height = len(self.rows)
        for n, row in enumerate(self.rows):
            if len(row) != self.width:
                raise MapError("%s: map row %d is %d wide, the map %d" % (path, n, len(row), self.width))
        # The ball must never find a way off the ground.
        border = self.rows[0] + self.rows[-1] + "".join(r[0] + r[-1] for r in self.rows)
        if set(border) != {"#"}:
            raise MapError("%s: the map's border must be wall all round" % path)
        starts = self.find("S")
        if len(starts) != 1:
            raise MapError("%s: the map needs exactly one S" % path)
        if len(self.find("E")) != 1:
            raise MapError("%s: the map needs exactly one E" % path)
        self.start = starts[0]

    def at(self, c, r):
        if 0 <= r < self.height and 0 <= c < self.width:
            return self.rows[r][c]
        return " "

    def find(self, ch):
        return [(c, r) for r in range(self.height) for c in range(self.width) if self.rows[r][c] == ch]

    def world(self, c, r):
        """Centre of cell (c, r) in the level scene."""
        return ((c - self.start[0]) * CELL, (self.start[1] - r) * CELL)


def kind_name(word, path, line):
    for kind in (word, word + "s", word + "es"):
        if kind in KINDS:
            return kind
    raise MapError("%s:%d: unknown kind %r" % (path, line, word))


def runs(m, ch, horizontal):
    """Maximal runs of `ch` along x (horizontal) or z: lists of cells."""
    out = []
    outer = range(m.height) if horizontal else range(m.width)
    inner = m.width if horizontal else m.height
    for o in outer:
        run = []
        for i in range(inner + 1):
            c, r = (i, o) if horizontal else (o, i)
            if i < inner and m.at(c, r) == ch:
                run.append((c, r))
            else:
                if run:
                    out.append(run)
                run = []
    return out


def spread(lo, hi, piece, lo_held=False, hi_held=False):
    """Centres of pieces `piece` long covering [lo, hi] evenly (overlapping where they must). A
    run shorter than one piece reaches past the end that is held by another wall, not into the
    free side."""
    length = hi - lo
    k = max(1, int(math.ceil(length / piece - 1e-6)))
    if k == 1:
        if lo_held and not hi_held:
            return [hi - piece / 2.0]
        if hi_held and not lo_held:
            return [lo + piece / 2.0]
        return [(lo + hi) / 2.0]
    first, last = lo + piece / 2.0, hi - piece / 2.0
    return [first + (last - first) * i / (k - 1) for i in range(k)]


def build_walls(m, lv):
    """Horizontal runs of two or more first; the rest as runs along z. Each run reaches half a
    cell further where a wall continues past its end, so corners close."""
    taken = set()
    for run in runs(m, "#", True):
        if len(run) < 2:
            continue
        taken.update(run)
        (c0, r), (c1, _) = run[0], run[-1]
        x0 = m.world(c0, r)[0] - CELL / 2
        x1 = m.world(c1, r)[0] + CELL / 2
        z = m.world(c0, r)[1]
        held_lo = m.at(c0 - 1, r - 1) == "#" or m.at(c0 - 1, r + 1) == "#"
        held_hi = m.at(c1 + 1, r - 1) == "#" or m.at(c1 + 1, r + 1) == "#"
        for x in spread(x0, x1, WALL_LEN, held_lo, held_hi):
            lv.add("walls", x, 0.0, z)
    for run in runs(m, "#", False):
        run = [cell for cell in run if cell not in taken]
        if not run:
            continue
        # A run split by taken cells becomes several.
        parts, part = [], [run[0]]
        for cell in run[1:]:
            if cell[1] == part[-1][1] + 1:
                part.append(cell)
            else:
                parts.append(part)
                part = [cell]
        parts.append(part)
        for part in parts:
            (c, r0), (_, r1) = part[0], part[-1]
            ztop = m.world(c, r0)[1] + CELL / 2
            zbot = m.world(c, r1)[1] - CELL / 2
            held_top = m.at(c, r0 - 1) == "#"
            held_bottom = m.at(c, r1 + 1) == "#"
            if held_top:
                ztop += CELL / 2
            if held_bottom:
                zbot -= CELL / 2
            x = m.world(c, r0)[0]
            for z in spread(zbot, ztop, WALL_LEN, held_bottom, held_top):
                lv.add("walls", x, 0.0, z, rot=(0.0, 90.0, 0.0))


def build_logs(m, lv, rng):
    taken = set()
    for run in runs(m, "L", True):
        if len(run) < 2:
            continue
        taken.update(run)
        (c0, r), (c1, _) = run[0], run[-1]
        x = (m.world(c0, r)[0] + m.world(c1, r)[0]) / 2
        length = len(run) * CELL - 0.2
        lv.add("logs", x, 0.0, m.world(c0, r)[1], rot=(0.0, rng.choice([0.0, 180.0]), 0.0),
               axes=(length / LOG_LEN, 1.3, 1.3))
    for run in runs(m, "L", False):
        run = [cell for cell in run if cell not in taken]
        if not run:
            continue
        (c, r0), (_, r1) = run[0], run[-1]
        z = (m.world(c, r0)[1] + m.world(c, r1)[1]) / 2
        length = len(run) * CELL - 0.2
        lv.add("logs", m.world(c, r0)[0], 0.0, z, rot=(0.0, rng.choice([90.0, 270.0]), 0.0),
               axes=(length / LOG_LEN, 1.3, 1.3))


def components(m, chars):
    seen, out = set(), []
    for r in range(m.height):
        for c in range(m.width):
            if m.at(c, r) in chars and (c, r) not in seen:
                stack, comp = [(c, r)], []
                seen.add((c, r))
                while stack:
                    cc, rr = stack.pop()
                    comp.append((cc, rr))
                    for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        n = (cc + dc, rr + dr)
                        if n not in seen and m.at(*n) in chars:
                            seen.add(n)
                            stack.append(n)
                out.append(comp)
    return out


def build_rivers(m, lv):
    """Each band of `~` and `=` two cells wide is a river along the band: pieces of eight metres,
    a shore on each bank of every stretch of water, and a board with water under it at each `=`."""
    for comp in components(m, "~="):
        cs = sorted({c for c, _ in comp})
        rs = sorted({r for _, r in comp})
        if len(cs) == 2 and len(rs) >= 2 and len(comp) == 2 * len(rs):
            along_z = True
        elif len(rs) == 2 and len(cs) >= 2 and len(comp) == 2 * len(cs):
            along_z = False
        else:
            raise MapError("%s: a river band at column %d, row %d is not two cells wide" % (m.path, cs[0], rs[0]))
        if along_z:
            # Rows top to bottom; the band's centre x.
            cx = (m.world(cs[0], 0)[0] + m.world(cs[1], 0)[0]) / 2
            line = [(r, m.at(cs[0], r)) for r in rs]
            pos = lambda r: m.world(cs[0], r)[1]
        else:
            cz = (m.world(0, rs[0])[1] + m.world(0, rs[1])[1]) / 2
            line = [(c, m.at(c, rs[0])) for c in cs]
            pos = lambda c: m.world(c, rs[0])[0]
        # Stretches of water and of bridge along the band.
        stretches, cur = [], [line[0]]
        for item in line[1:]:
            if item[1] == cur[-1][1]:
                cur.append(item)
            else:
                stretches.append(cur)
                cur = [item]
        stretches.append(cur)
        for i, st in enumerate(stretches):
            a, b = pos(st[0][0]), pos(st[-1][0])
            lo, hi = min(a, b) - CELL / 2, max(a, b) + CELL / 2
            length = hi - lo
            mid = (lo + hi) / 2
            if st[0][1] == "=":
                if along_z:
                    lv.add("waters", cx, WATER_Y, mid, axes=(RIVER_WIDE, 1.0, length))
                    # The board's planks run along its own z: turned a quarter, they span the river.
                    lv.add("boards", cx, BOARD_Y, mid, rot=(0.0, 90.0, 0.0), axes=(length - 0.6, 1.0, RIVER_WIDE + 1.2))
                else:
                    lv.add("waters", mid, WATER_Y, cz, axes=(length, 1.0, RIVER_WIDE))
                    lv.add("boards", mid, BOARD_Y, cz, axes=(length - 0.6, 1.0, RIVER_WIDE + 1.2))
                continue
            # A shorter stretch would need a piece reaching past its end: onto the bridge, into the
            # next room or off the ground.
            if length < RIVER_LEN - 1e-6:
                raise MapError("%s: a stretch of river at column %d, row %d is shorter than four cells" %
                               (m.path, cs[0], rs[0]))
            centres = spread(lo, hi, RIVER_LEN)
            for p in centres:
                if along_z:
                    lv.add("rivers", cx, WATER_Y, p)
                else:
                    lv.add("rivers", p, WATER_Y, cz, rot=(0.0, 90.0, 0.0))
            if along_z:
                lv.add("shore1s", cx - RIVER_WIDE / 2 - SHORE_WIDE / 2, 0.0, mid, axes=(1.0, 0.6, length / RIVER_LEN))
                lv.add("shore2s", cx + RIVER_WIDE / 2 + SHORE_WIDE / 2, 0.0, mid, axes=(1.0, 0.6, length / RIVER_LEN))
            else:
                # Turned a quarter: shore1's water edge faces -z, so it is the far (+z) bank.
                lv.add("shore1s", mid, 0.0, cz + RIVER_WIDE / 2 + SHORE_WIDE / 2, rot=(0.0, 90.0, 0.0),
                       axes=(1.0, 0.6, length / RIVER_LEN))
                lv.add("shore2s", mid, 0.0, cz - RIVER_WIDE / 2 - SHORE_WIDE / 2, rot=(0.0, 90.0, 0.0),
                       axes=(1.0, 0.6, length / RIVER_LEN))


def build_swamps(m, lv):
    cells = set(m.find("o"))
    while cells:
        c, r = min(cells, key=lambda p: (p[1], p[0]))
        block = {(c, r), (c + 1, r), (c, r + 1), (c + 1, r + 1)}
        if not block <= cells:
            raise MapError("%s: a swamp at column %d, row %d is not a 2x2 block" % (m.path, c, r))
        cells -= block
        x0, z0 = m.world(c, r)
        x1, z1 = m.world(c + 1, r + 1)
        lv.add("swamps", (x0 + x1) / 2, WATER_Y, (z0 + z1) / 2)


def plant(lv, rng, kind, x, z):
    lo, hi = SCALES[kind]
    heading = rng.uniform(0.0, 359.0)
    if kind == "tree1s":     # this tree's part carries only small tilts
        rot = (rng.uniform(0.0, 3.0), 0.0, heading)
    else:                    # the parts stand upright at a pitch of 270; a little lean past it
        rot = (rng.uniform(271.0, 274.0), 0.0, heading)
    lv.add(kind, x, 0.0, z, rot=rot, scale=rng.uniform(lo, hi))


# Soft plants that dress the foot of the walls; they stop nothing, so they never close a way.
DRESSING = ["grasses", "flower1s", "flower2s", "bushes"]
KEEP_CLEAR = set("SEabAPHDVMJx~=o^") | MARKERS


def dress(m, lv, rng):
    """Plants along the walls on a share of the free cells beside them (`dress` percent, away
    from foods, hazards, markers and the start and exit)."""
    soft = [k for k in (m.plants or CHAPTER_LOOK[m.chapter][1]) if k in DRESSING] or DRESSING
    for r in range(m.height):
        for c in range(m.width):
            if m.at(c, r) not in ". ":
                continue
            if any(m.at(c + dc, r + dr) in KEEP_CLEAR for dc in (-1, 0, 1) for dr in (-1, 0, 1)):
                continue
            walls = [(dc, dr) for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)) if m.at(c + dc, r + dr) == "#"]
            if not walls or rng.random() * 100.0 >= m.dress:
                continue
            x, z = m.world(c, r)
            dc, dr = walls[0]
            # Against the wall: a grid row down is -z.
            plant(lv, rng, soft[(c * 3 + r * 7) % len(soft)], x + dc * 0.5, z - dr * 0.5)


def compile_map(m, number):
    rng = random.Random(number)
    lv = Level(number)
    trees = m.trees or CHAPTER_LOOK[m.chapter][0]
    plants = m.plants or CHAPTER_LOOK[m.chapter][1]

    # The ground: one slab under the whole map with its top at y = 0.
    x0, z0 = m.world(0, m.height - 1)
    x1, z1 = m.world(m.width - 1, 0)
    lv.add("cubes", (x0 + x1) / 2, -0.5, (z0 + z1) / 2,
           axes=(x1 - x0 + CELL + 2.0, 1.0, z1 - z0 + CELL + 2.0))
    build_walls(m, lv)
    build_logs(m, lv, rng)
    build_rivers(m, lv)
    build_swamps(m, lv)

    markers = {}
    hint_ids = list(m.hints)
    hint_cells = m.find("H")
    if len(hint_cells) != len(hint_ids):
        raise MapError("%s: %d H spots but %d hint ids" % (m.path, len(hint_cells), len(hint_ids)))
    springs = []
    for r in range(m.height):
        for c in range(m.width):
            ch = m.at(c, r)
            x, z = m.world(c, r)
            yaw = rng.uniform(0.0, 359.0)
            if ch in MARKERS:
                if ch in markers:
                    raise MapError("%s: marker %s stands twice" % (m.path, ch))
                markers[ch] = (x, z)
            elif ch == "S":
                lv.add("holestarts", x, 0.0, z)
            elif ch == "E":
                lv.add("holeexits", x, 0.0, z, rot=(0.0, m.exit_heading, 0.0))
            elif ch in "abAP":
                kind = {"a": "amanitas", "b": "boletuses", "A": "apples", "P": "pears"}[ch]
                lv.add(kind, x, 0.0, z, rot=(0.0, yaw, 0.0))
                # A food in the middle of a sand patch or a stone slab lies on it, not in a hole.
                around = [m.at(c + dc, r + dr) for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1))]
                if around.count(":") >= 3:
                    lv.add("sands", x, 0.0, z, rot=(0.0, yaw, 0.0), scale=1.05)
                elif around.count("_") >= 3:
                    lv.add("stone_planes", x, 0.0, z, rot=(0.0, yaw, 0.0), scale=0.7)
            elif ch == ":":
                # Large enough that neighbouring patches cover each other's ragged edges.
                lv.add("sands", x, 0.0, z, rot=(0.0, yaw, 0.0), scale=rng.uniform(1.0, 1.1))
            elif ch == "_":
                lv.add("stone_planes", x, 0.0, z, rot=(0.0, yaw, 0.0), scale=rng.uniform(0.65, 0.75))
            elif ch == "R":
                lv.add("rocks", x, 0.0, z, rot=(0.0, yaw, 0.0))
            elif ch == "x":
                lv.add("burs", x, 0.0, z, rot=(rng.uniform(0.0, 80.0), 0.0, 0.0), scale=rng.uniform(0.7, 0.9))
            elif ch == "J":
                springs.append((c, r))
            elif ch == "T":
                plant(lv, rng, trees[(c * 7 + r * 3) % len(trees)], x, z)
            elif ch == "t":
                plant(lv, rng, plants[(c * 5 + r * 11) % len(plants)], x, z)
            elif ch == "k":
                plant(lv, rng, "stumps", x, z)
            elif ch == "O":
                plant(lv, rng, "stone5s", x, z)
            elif ch == "G":
                plant(lv, rng, "stone6s", x, z)
            elif ch == "I":
                plant(lv, rng, "stone7s", x, z)
            elif ch == "D":
                lv.add("magics_defence", x, 0.0, z)
            elif ch == "V":
                lv.add("magics_water", x, 0.0, z)
            elif ch == "M":
                lv.add("magics_map", x, 0.0, z)
            elif ch == "H":
                lv.add("hints", x, 0.0, z, rot=(0.0, 180.0, 0.0), ident=hint_ids.pop(0))
            elif ch == "^":
                lv.add("butterflies", x, 1.5, z, rot=(0.0, yaw, 0.0))
            elif ch in "#.~=oL <>" or ch == " ":
                pass
            else:
                raise MapError("%s: unknown map character %r at column %d, row %d" % (m.path, ch, c, r))
    for c, r in springs:
        x, z = m.world(c, r)
        heading = 0.0
        if m.at(c + 1, r) == ">":
            heading = 90.0
        elif m.at(c - 1, r) == "<":
            heading = 270.0
        lv.add("springboards", x, 0.0, z, rot=(0.0, heading, 0.0))
    dress(m, lv, rng)
    for kind, route in m.patrols:
        missing = [p for p in route if p not in markers]
        if missing:
            raise MapError("%s: patrol marker(s) %s not on the map" % (m.path, " ".join(missing)))
        pts = [(markers[p][0], 0.0, markers[p][1]) for p in route]
        heading = 0.0
        if len(pts) > 1:
            dx, dz = pts[1][0] - pts[0][0], pts[1][2] - pts[0][2]
            heading = math.degrees(math.atan2(dx, dz))
        lv.add(kind, pts[0][0], 0.0, pts[0][2], rot=(0.0, heading, 0.0), waypoints=pts)
    return lv


def map_files(folder):
    out = []
    for name in sorted(os.listdir(folder)):
        match = re.fullmatch(r"Level(\d{3})\.txt", name)
        if match:
            out.append((int(match.group(1)), os.path.join(folder, name)))
    return out


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    out = argv[1]
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "maps")
    files = [(int(re.search(r"(\d{3})", p).group(1)), p) for p in argv[2:]] or map_files(folder)
    os.makedirs(out, exist_ok=True)
    try:
        for number, path in files:
            doc = compile_map(LevelMap(path), number).document()
            with open(os.path.join(out, "Level%03d.json" % number), "w") as f:
                json.dump(doc, f, indent=1)
                f.write("\n")
    except MapError as e:
        print("compile_levels: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
