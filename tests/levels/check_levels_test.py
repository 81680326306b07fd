#!/usr/bin/env python3
"""Rules of tools/levels/check_levels.py on small maps: where a kind first appears, its hint
stands in that level, near the start or near a piece of that kind; a magic place's light column
stands clear of the walls."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "levels"))
import check_levels as ck  # noqa: E402
import compile_levels as cl  # noqa: E402

# Level 1 of every case: one food by the start, an exit and maybe a hint spot (H), with the
# hints line given. Level 2 brings the first bur (x) far from its start.
FIRST = """# fixture
chapter 1 Home meadow
hints {hints}
map
##############
#{exit_row}#
#............#
#............#
#............#
#............#
#............#
#............#
#....a.......#
#.{start_row}.#
##############
"""

SECOND = """# fixture
chapter 2 Thorny wood
hints {hints}
map
##############
#x..........E#
#............#
#............#
#............#
#............#
#............#
#............#
#............#
#.{start_row}.#
##############
"""

CASES = [
    # name, level 1 (exit row, start row, hints), level 2 (start row, hints), expected problems
    ("hints beside the exit and the start",
     ("..........HE", ".S.H......", "45 26"), ("S..H......", "24"), []),
    ("exit hint missing",
     ("...........E", ".S.H......", "26"), ("S..H......", "24"),
     ["level 1 brings the first holeexits without hint 45"]),
    ("exit hint far from the exit and the start",
     ("H..........E", "........S.", "45"), ("S..H......", "24"),
     ["level 1 brings the first amanitas without hint 26",
      "level 1: hint 45 stands more than 6 m from the start and from every holeexit"]),
    ("bur hint by the start of the level that brings burs",
     ("..........HE", ".S.H......", "45 26"), ("...S.H....", "24"), []),
    ("bur hint in the level before is no help",
     ("..........HE", ".S.H....H.", "45 26 24"), ("S.........", ""),
     ["level 2 brings the first burs without hint 24"]),
]


# One row of a level with a magic place (D, V, M) and maybe an inner wall (a run of #).
WALLED = """# fixture
chapter 1 Home meadow
map
##############
#..........E.#
#............#
#{row}#
#............#
#.....S......#
##############
"""

COLUMN_CASES = [
    # name, the row, the magic places whose column the rule finds too near a wall
    ("a cell out from the side walls", ".D........V.", []),
    ("against the left wall", "D...........", ["defence charm"]),
    ("against the right wall", "...........V", ["water charm"]),
    ("beside an inner wall", "...M##......", ["map charm"]),
    ("two cells from an inner wall", "..M.##......", []),
]


def compile_text(work, number, text):
    path = os.path.join(work, "Level%03d.txt" % number)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return cl.compile_map(cl.LevelMap(path), number).document()


class HintRule(unittest.TestCase):
    def test_cases(self):
        for name, (exit_row, start_row, hints1), (start_row2, hints2), expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                docs = {
                    1: compile_text(work, 1, FIRST.format(exit_row=exit_row, start_row=start_row, hints=hints1)),
                    2: compile_text(work, 2, SECOND.format(start_row=start_row2, hints=hints2)),
                }
                self.assertEqual(sorted(ck.hint_problems(docs)), sorted(expected))


class ColumnRule(unittest.TestCase):
    def test_cases(self):
        for name, row, expected in COLUMN_CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                doc = compile_text(work, 1, WALLED.format(row=row))
                found = [p.split(" at ")[0].replace("the light column of the ", "") for p in ck.column_problems(doc)]
                self.assertEqual(found, expected)


if __name__ == "__main__":
    unittest.main()
