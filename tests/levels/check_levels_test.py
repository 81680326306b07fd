#!/usr/bin/env python3
"""The hint rule of tools/levels/check_levels.py on small maps: where a kind first appears, its
hint stands in that level, near the start or near a piece of that kind."""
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


if __name__ == "__main__":
    unittest.main()
