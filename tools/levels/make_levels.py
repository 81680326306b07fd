#!/usr/bin/env python3
"""Designs the 50 shipped levels and writes them as JSON documents for `mossytrail-level encode`.

Every level is a walled meadow on a ground slab that starts at the player's fixed place in the level
scene (the origin; binary levels never move the player) and runs along +z to the exit. Cross walls
with gaps turn the way into a winding trail; foods lie along the trail, hazards beside it, and each
new danger comes with a hint spot and, where one helps, the magic place that protects from it.

    tools/levels/make_levels.py OUT_DIR        writes OUT_DIR/LevelNNN.json for levels 1..50

Deterministic: the random choices of level n come from a generator seeded with n.
"""
import json
import math
import os
import random
import sys

# Kind name -> (object name, group path, rotation part), as in the game's kind table.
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

# Member order of the level file's root record; the field names differ from kind names for magics.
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

# Message ids of the hint texts.
HINT_BEARS, HINT_JUMP, HINT_WOLF, HINT_THORNS, HINT_SWIM, HINT_FOODS = 21, 22, 23, 24, 25, 26
HINT_MAGIC_DEFENCE, HINT_SAFE, HINT_MAGIC_WATER, HINT_MAGIC_MAP = 41, 45, 48, 49

# The level at which each danger first appears.
FIRST_BURS, FIRST_BEARS, FIRST_SWAMPS, FIRST_SPRINGBOARDS = 4, 8, 11, 13
FIRST_WOLVES, FIRST_RIVERS, FIRST_MAP = 16, 21, 26

WALL_LEN = 4.0      # one wall segment along its local x
SIDE_WALL_UP = 2.5  # side walls stand this much taller: a ball bouncing off a river stays inside
RIVER_HALF = 1.7    # half the depth of a river across the meadow
EXIT_HALF_X = 1.6   # half the width of the exit hole's trigger
EXIT_HALF_Z = 2.4   # half its depth
TRAIL_HALF = 2.0    # half width of the gap a cross wall leaves for the trail
PLANT_UP = 270.0    # the rotation-part pitch that stands plants and stones upright


class Level:
    def __init__(self, number):
        self.number = number
        self.kinds = {kind: [] for kind in KINDS}

    def add(self, kind, x, y, z, rot=(0.0, 0.0, 0.0), scale=0.0, axes=(0.0, 0.0, 0.0), ident=0,
            waypoints=None):
        name, path, part = KINDS[kind]
        self.kinds[kind].append({
            "name": name, "hierPath": path, "posX": round(x, 3), "posY": round(y, 3),
            "posZ": round(z, 3), "rotationName": part, "rotX": rot[0], "rotY": rot[1],
            "rotZ": rot[2], "scale": scale, "scaleX": axes[0], "scaleY": axes[1],
            "scaleZ": axes[2], "id": ident,
            "waypoints": None if waypoints is None else
            [{"posX": round(p[0], 3), "posY": round(p[1], 3), "posZ": round(p[2], 3)} for p in waypoints],
        })

    def document(self):
        doc = {"$type": "GameLevelBinHolder", "levelNo": self.number}
        for field, kind in FIELDS:
            doc[field] = self.kinds[kind]
        return doc


def wall_run(level, x0, x1, z):
    """Wall segments along x from x0 to x1 at depth z (segments are centred, WALL_LEN long)."""
    n = max(1, int(round((x1 - x0) / WALL_LEN)))
    step = (x1 - x0) / n
    for i in range(n):
        level.add("walls", x0 + step * (i + 0.5), 0.0, z, scale=0.0,
                  axes=(step / WALL_LEN, 1.0, 1.0))


def wall_column(level, x, z0, z1, height=1.0):
    n = max(1, int(round((z1 - z0) / WALL_LEN)))
    step = (z1 - z0) / n
    for i in range(n):
        level.add("walls", x, 0.0, z0 + step * (i + 0.5), rot=(0.0, 90.0, 0.0),
                  axes=(step / WALL_LEN, height, 1.0))


def plant(level, rng, kind, x, z, scale=1.0):
    heading = rng.uniform(0.0, 360.0)
    if kind == "tree1s":   # this tree's rotation part carries only small tilts
        rot = (round(rng.uniform(-3, 3) % 360, 2), 0.0, round(heading, 2))
    else:
        rot = (round(PLANT_UP + rng.uniform(-4, 4), 2), 0.0, round(heading, 2))
    level.add(kind, x, 0.0, z, rot=rot, scale=round(scale, 2))


def design(number):
    rng = random.Random(number)
    lv = Level(number)
    t = (number - 1) / 49.0                       # 0 at level 1, 1 at level 50
    width = 16.0 + round(10.0 * t) * 2.0          # x from -width/2 to width/2
    length = 36.0 + round(30.0 * t) * 2.0         # z from -6 (behind the start) to length
    half = width / 2.0
    z_start, z_end = -6.0, length

    # Ground slab with its top at y = 0, and the border walls.
    lv.add("cubes", 0.0, -0.5, (z_start + z_end) / 2.0,
           axes=(width + 2.0, 1.0, z_end - z_start + 2.0))
    wall_run(lv, -half, half, z_start)
    wall_run(lv, -half, half, z_end)
    wall_column(lv, -half, z_start, z_end, SIDE_WALL_UP)
    wall_column(lv, half, z_start, z_end, SIDE_WALL_UP)

    # The start hole where the player stands, and the exit at the far end.
    lv.add("holestarts", 0.0, 0.0, -1.5)
    exit_x = round(rng.uniform(-half + 3, half - 3), 1)
    lv.add("holeexits", exit_x, 0.0, z_end - 3.0, rot=(0.0, 180.0, 0.0))

    # Cross walls every `gap` metres, each with an opening on alternating sides: the trail.
    cross_every = 9.0 if number < 20 else 8.0
    rows = []
    z = 6.0
    side = rng.choice([-1, 1])
    while z < z_end - 8.0:
        opening = side * rng.uniform(half * 0.35, half - TRAIL_HALF - 1.0) if number > 2 else 0.0
        rows.append((z, opening))
        left, right = opening - TRAIL_HALF, opening + TRAIL_HALF
        if left > -half + 0.5:
            wall_run(lv, -half, left, z)
        if right < half - 0.5:
            wall_run(lv, right, half, z)
        side = -side
        z += cross_every
    trail = [(0.0, 0.0)] + [(o, zz) for zz, o in rows] + [(exit_x, z_end - 3.0)]

    # The row a river crosses keeps everything else out of the water.
    river_row = None
    if number >= FIRST_RIVERS:
        river_row = len(rows) // 2 - 1 if len(rows) > 2 else 0
    river_mid = rows[river_row][0] + cross_every / 2.0 if river_row is not None else None

    enemy_rows = set()

    def row_for(i):
        """Row i for a bear or a wolf; when the river runs through it or another enemy walks it,
        the nearest free row of the same parity (the last row if none is free)."""
        i = min(len(rows) - 1, i)
        for step in (0, 2, -2, 4, -4, 6, -6, 8, -8):
            j = i + step
            if 0 <= j < len(rows) and j != river_row and j not in enemy_rows:
                enemy_rows.add(j)
                return j
        return i

    def trail_point(f):
        """A point a fraction f along the trail polyline."""
        seg = min(int(f * (len(trail) - 1)), len(trail) - 2)
        local = f * (len(trail) - 1) - seg
        (ax, az), (bx, bz) = trail[seg], trail[seg + 1]
        return ax + (bx - ax) * local, az + (bz - az) * local

    # Foods along the trail, a little to its sides.
    food_kinds = ["amanitas", "boletuses", "apples", "pears"]
    n_food = 6 + number // 3
    for i in range(n_food):
        x, z = trail_point((i + 0.5) / n_food)
        x = max(-half + 1.5, min(half - 1.5, x + rng.uniform(-1.5, 1.5)))
        kind = food_kinds[min(3, int(rng.random() * (1 + min(3, number // 4))))]
        lv.add(kind, x, 0.0, z)

    # Hints introduce each new thing at the start of its first level.
    hints = {1: [HINT_FOODS, HINT_SAFE], FIRST_BURS: [HINT_THORNS],
             FIRST_BEARS: [HINT_BEARS, HINT_MAGIC_DEFENCE], FIRST_SWAMPS: [HINT_SWIM, HINT_MAGIC_WATER],
             FIRST_SPRINGBOARDS: [HINT_JUMP], FIRST_WOLVES: [HINT_WOLF], FIRST_MAP: [HINT_MAGIC_MAP]}
    for i, ident in enumerate(hints.get(number, [])):
        lv.add("hints", -2.5 + 5.0 * i, 0.0, 2.5, ident=ident)

    # Dangers between the cross walls, kept off the trail's centre line.
    def beside_trail(zz, opening, margin=3.0, also=None):
        """An x off the trail: `margin` from the opening (and from `also`, another x the trail
        passes at that depth)."""
        for _ in range(20):
            x = rng.uniform(-half + 1.5, half - 1.5)
            if abs(x - opening) > margin and (also is None or abs(x - also) > margin):
                return x
        return -opening

    for ri, (zz, opening) in enumerate(rows):
        mid = zz + cross_every / 2.0
        if number >= FIRST_BURS and rng.random() < 0.25 + 0.4 * t:
            plant(lv, rng, "burs", beside_trail(mid, opening), mid + rng.uniform(-2, 2))
        if number >= FIRST_SWAMPS and ri % 3 == 1 and rng.random() < 0.6 and ri != river_row:
            # The trail crosses the row's middle halfway between its two openings.
            ahead = rows[ri + 1][1] if ri + 1 < len(rows) else exit_x
            lv.add("swamps", beside_trail(mid, opening, 4.0, (opening + ahead) / 2.0), -0.02, mid,
                   rot=(0.0, 0.0, 0.0))
    if number >= FIRST_SWAMPS:
        lv.add("magics_water", 3.0, 0.0, 3.0)

    if number >= FIRST_BEARS:
        n_bears = 1 + (number - FIRST_BEARS) // 12
        for b in range(n_bears):
            zz, opening = rows[row_for(1 + b * 2)]
            mid = zz + cross_every / 2.0
            a = (-half + 2.0, 0.0, mid)
            c = (half - 2.0, 0.0, mid)
            lv.add("bears", a[0], 0.0, mid, rot=(0.0, 90.0, 0.0), waypoints=[a, c])
        lv.add("magics_defence", -3.0, 0.0, 3.0)

    if number >= FIRST_WOLVES:
        n_wolves = 1 + (number - FIRST_WOLVES) // 14
        for w in range(n_wolves):
            zz, opening = rows[row_for(2 + w * 2)]
            mid = zz + cross_every / 2.0
            pts = [(-half + 2.0, 0.0, mid - 2.0), (half - 2.0, 0.0, mid - 2.0), (half - 2.0, 0.0, mid + 2.0),
                   (-half + 2.0, 0.0, mid + 2.0)]
            lv.add("wolfs", pts[0][0], 0.0, pts[0][2], waypoints=pts)

    if number >= FIRST_SPRINGBOARDS:
        zz, opening = rows[len(rows) // 2]
        # Before the opening; past it where the river runs in the row before.
        lv.add("springboards", opening, 0.0, zz - 3.0 if river_row is None else zz + 3.0)

    if number >= FIRST_RIVERS:
        # A river across the middle of the meadow, between two cross walls, with its banks.
        lv.add("rivers", 0.0, -0.05, river_mid, rot=(0.0, 90.0, 0.0), axes=(1.0, 1.0, (width) / 8.0))

    if number >= FIRST_MAP:
        lv.add("magics_map", 0.0, 0.0, 4.5)

    # Scenery: trees and stones along the side walls, small plants in the corners of each row.
    for zz in range(int(z_start) + 4, int(z_end) - 2, 7):
        for sx in (-1, 1):
            x = sx * (half - 1.2)
            kind = rng.choice(["firs", "fir2s", "tree1s", "tree2s"] if number > 5 else ["firs", "tree1s"])
            plant(lv, rng, kind, x, zz + rng.uniform(-1, 1), scale=rng.uniform(0.35, 0.6))
    for ri, (zz, opening) in enumerate(rows):
        if ri in enemy_rows:   # the patrols turn in these corners
            continue
        for sx in (-1, 1):
            x = sx * (half - 2.5)
            if abs(x - opening) < TRAIL_HALF + 1.5:
                continue
            kind = rng.choice(["bushes", "grasses", "flower1s", "flower2s", "stumps", "stone5s", "stone7s"])
            scale = 0.5 if kind in ("bushes", "stone5s") else 1.0
            plant(lv, rng, kind, x, zz + 2.0, scale=scale)
    for i in range(2 + number // 10):
        x, z = trail_point(rng.random())
        lv.add("butterflies", x, 1.5, z)
    keep_foods_clear(lv, exit_x, z_end - 3.0, river_mid, rows)
    return lv


def keep_foods_clear(lv, exit_x, exit_z, river_mid, rows):
    """Moves foods out of the exit hole (rolling in ends the level), off the river and out of
    the cross walls (a food near a wall's line goes into the wall's opening)."""
    in_gap = TRAIL_HALF - 0.8
    for kind in ("amanitas", "boletuses", "apples", "pears"):
        for food in lv.kinds[kind]:
            x, z = food["posX"], food["posZ"]
            for zz, opening in rows:
                if abs(z - zz) < 1.3 and abs(x - opening) > in_gap:
                    x = opening + max(-in_gap, min(in_gap, x - opening))
            if abs(x - exit_x) < EXIT_HALF_X + 2.5 and abs(z - exit_z) < EXIT_HALF_Z + 2.5:
                x = exit_x - 4.6 if exit_x > 0 else exit_x + 4.6
            if river_mid is not None and abs(z - river_mid) < RIVER_HALF + 1.1:
                z = river_mid - 2.8 if z < river_mid else river_mid + 2.8
            food["posX"], food["posZ"] = round(x, 3), round(z, 3)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for n in range(1, 51):
        with open(os.path.join(out, "Level%03d.json" % n), "w") as f:
            json.dump(design(n).document(), f, indent=1)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
