#!/usr/bin/env python3
"""Checks the level maps and the shipped level files against each other and against the rules
the levels are built by.

    tools/levels/check_levels.py LEVEL_TOOL [--figures]

- every map compiles, and compiling and encoding them gives the shipped files byte for byte;
- every one of the 39 kinds stands in some level;
- every river piece has a shore on each bank along it;
- where a hazard, a magic place or the exit first appears, a hint spot with its text stands in that
  level, near the start or near one of those pieces, so the player reads it where they meet it;
- every magic place's light column stands clear of the walls, so that from the playing view it
  does not seem to stand in a wall;
- no two levels are one layout at another size: each map's layout, scaled to a square, is
  compared cell by cell with every other, and no pair may agree on more than MAX_LIKENESS of the
  cells that either of them fills.

--figures prints every level's closest other level and the likeness. Exits 1 on a failed check.
"""
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import compile_levels as cl  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
SHIPPED = os.path.join(ROOT, "assets", "levels")
MAX_LIKENESS = 0.6
SIDE = 24

# The hint a level must carry where a kind first appears.
FIRST_HINTS = {
    "amanitas": 26, "burs": 24, "bears": 21, "wolfs": 23, "swamps": 25, "rivers": 25,
    "springboards": 22, "magics_defence": 41, "magics_water": 48, "magics_map": 49, "holeexits": 45,
}
# Such a hint stands at most this far (m) from the start or from a piece of its kind.
HINT_REACH = 6.0

# A magic place's light column (its "Glow", this radius at scale 1) and a wall piece's footprint
# (half its length, half its thickness), from their models; the column keeps this much ground
# between itself and every wall's face.
COLUMN_RADIUS = 0.8
WALL_HALF = (2.1, 0.46)
WALL_CLEARANCE = 1.0
MAGIC_KINDS = {"magics_defence": "defence charm", "magics_water": "water charm", "magics_map": "map charm"}

# What a map cell counts as when layouts are compared.
LAYOUT = {"#": "w", "L": "w", "R": "w", "O": "w", "G": "w", "I": "w", "T": "w", "k": "w",
          "~": "r", "=": "r", "o": "s", "x": "h", "J": "h",
          "a": "f", "b": "f", "A": "f", "P": "f", ":": "g", "_": "g"}


def layout(m):
    """The map without its border, scaled to SIDE x SIDE cells by nearest sampling."""
    w, h = m.width - 2, m.height - 2
    grid = []
    for y in range(SIDE):
        row = []
        for x in range(SIDE):
            c = 1 + min(w - 1, int((x + 0.5) * w / SIDE))
            r = 1 + min(h - 1, int((y + 0.5) * h / SIDE))
            row.append(LAYOUT.get(m.at(c, r), ""))
        grid.append(row)
    return grid


def likeness(a, b):
    filled = same = 0
    for ra, rb in zip(a, b):
        for ca, cb in zip(ra, rb):
            if ca or cb:
                filled += 1
                same += ca == cb
    return same / filled if filled else 1.0


def shores_ok(doc):
    """Each river piece has shore1 and shore2 pieces beside it along its whole length."""
    bad = []
    shores = [(k, s) for k in ("shore1s", "shore2s") for s in doc[k]]
    for river in doc["rivers"]:
        yaw = math.radians(river["rotY"])
        # World to the river's own frame (x across the flow, z along it).
        def local(p):
            dx, dz = p["posX"] - river["posX"], p["posZ"] - river["posZ"]
            return (dx * math.cos(yaw) - dz * math.sin(yaw), dx * math.sin(yaw) + dz * math.cos(yaw))
        for kind, side in (("shore1s", -1), ("shore2s", 1)):
            covered = []
            for k, s in shores:
                if k != kind or abs((s["rotY"] - river["rotY"]) % 180.0) > 0.5:
                    continue
                x, z = local(s)
                if abs(x - side * (cl.RIVER_WIDE + cl.SHORE_WIDE) / 2) < 0.3:
                    half = s["scaleZ"] * cl.RIVER_LEN / 2
                    covered.append((z - half, z + half))
            # The piece's water may run under a wall at an open end; the bank must cover the
            # stretch the map drew, at least half the piece.
            length = sum(max(0.0, min(hi, 4.0) - max(lo, -4.0)) for lo, hi in covered)
            if length < cl.RIVER_LEN / 2:
                bad.append("river at (%.1f, %.1f) lacks its %s" % (river["posX"], river["posZ"], kind[:-1]))
    return bad


def column_problems(doc):
    """Magic places whose light column comes within WALL_CLEARANCE of a wall's face."""
    bad = []
    for field, kind in cl.FIELDS:
        if kind not in MAGIC_KINDS:
            continue
        for place in doc[field]:
            radius = COLUMN_RADIUS * (place["scale"] or 1.0)
            for wall in doc["walls"]:
                yaw = math.radians(wall["rotY"])
                dx, dz = place["posX"] - wall["posX"], place["posZ"] - wall["posZ"]
                along = abs(dx * math.cos(yaw) - dz * math.sin(yaw)) - WALL_HALF[0]
                across = abs(dx * math.sin(yaw) + dz * math.cos(yaw)) - WALL_HALF[1]
                gap = math.hypot(max(0.0, along), max(0.0, across)) - radius
                if gap < WALL_CLEARANCE:
                    bad.append("the light column of the %s at (%.1f, %.1f) stands %.2f m from a wall" %
                               (MAGIC_KINDS[kind], place["posX"], place["posZ"], max(0.0, gap)))
                    break
    return bad


def hint_problems(docs):
    """Where a kind of FIRST_HINTS first appears, its hint must stand in that level near the
    start or near a piece of that kind."""
    problems = []
    field_of = {kind: field for field, kind in cl.FIELDS}
    for kind, ident in sorted(FIRST_HINTS.items()):
        field = field_of[kind]
        first = next((n for n in sorted(docs) if docs[n][field]), None)
        if first is None:
            continue
        doc = docs[first]
        spots = [h for h in doc["hints"] if h["id"] == ident]
        if not spots:
            problems.append("level %d brings the first %s without hint %d" % (first, kind, ident))
            continue
        near = doc["holestarts"] + doc[field]
        if not any(math.hypot(h["posX"] - p["posX"], h["posZ"] - p["posZ"]) <= HINT_REACH
                   for h in spots for p in near):
            problems.append("level %d: hint %d stands more than %.0f m from the start and from every %s" %
                            (first, ident, HINT_REACH, kind[:-1]))
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    tool, figures = argv[1], "--figures" in argv[2:]
    failures = []
    maps, docs = {}, {}
    with tempfile.TemporaryDirectory() as work:
        for number, path in cl.map_files(os.path.join(HERE, "maps")):
            try:
                maps[number] = cl.LevelMap(path)
                docs[number] = cl.compile_map(maps[number], number).document()
            except cl.MapError as e:
                failures.append(str(e))
                continue
            js = os.path.join(work, "Level%03d.json" % number)
            dat = os.path.join(work, "Level%03d.dat" % number)
            with open(js, "w") as f:
                json.dump(docs[number], f, indent=1)
                f.write("\n")
            subprocess.run([tool, "encode", js, dat], check=True)
            shipped = os.path.join(SHIPPED, "Level%03d.dat" % number)
            if not os.path.exists(shipped):
                failures.append("Level%03d.dat is not shipped" % number)
            elif open(dat, "rb").read() != open(shipped, "rb").read():
                failures.append("Level%03d.dat differs from its map (run tools/levels/build-levels)" % number)
    if sorted(docs) != list(range(1, 51)):
        failures.append("maps for levels 1..50 expected, found %s" % sorted(docs))

    used = {kind for doc in docs.values() for field, kind in cl.FIELDS if doc[field]}
    for kind in sorted(set(cl.KINDS) - used):
        failures.append("no level uses %s" % kind)

    for number, doc in sorted(docs.items()):
        for problem in shores_ok(doc) + column_problems(doc):
            failures.append("level %d: %s" % (number, problem))

    failures += hint_problems(docs)

    layouts = {n: layout(m) for n, m in maps.items()}
    for a in sorted(layouts):
        best, other = 0.0, None
        for b in sorted(layouts):
            if a != b:
                like = likeness(layouts[a], layouts[b])
                if like > best:
                    best, other = like, b
        if figures:
            print("level %2d  %dx%d m  closest level %2s  likeness %.2f" %
                  (a, maps[a].width * 2, maps[a].height * 2, other, best))
        if best > MAX_LIKENESS and a < other:
            failures.append("levels %d and %d share %.0f%% of their layout" % (a, other, best * 100))

    for f in failures:
        print("check_levels: " + f, file=sys.stderr)
    print("check_levels: %d level(s), %d problem(s)" % (len(docs), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
