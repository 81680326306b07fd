#!/usr/bin/python3
"""Loudness of the game's sounds and music: integrated loudness (EBU R128) and true peak, measured
with ffmpeg's ebur128 filter.

The generators bring every file to its level with `level_gain` below: the music to one level, the
effects to one level below it, no true peak above the ceiling. This script keeps the table of
what the committed files measure.

/usr/bin/python3 tools/assets/audio/loudness.py [REPO]           rewrite tools/assets/loudness.tsv
/usr/bin/python3 tools/assets/audio/loudness.py --check [REPO]   fail when a file drifts from it
"""
import os
import re
import subprocess
import sys

MUSIC_LUFS = -16.0
EFFECT_LUFS = -20.0
PEAK_CEILING = -1.0     # dBTP, what the committed files must stay under
ENCODE_MARGIN = 0.6     # dB kept free before encoding: the Vorbis round trip moves peaks
DRIFT = 0.5             # LU or dB a committed file may differ from the table
# Sounds shorter than ebur128's 400 ms block measure as silence; they are measured padded
# with silence, which the gate leaves out.
PAD_SECONDS = 0.4


def measure(path):
    """(integrated LUFS, true peak dBTP) of an audio file."""
    out = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", path, "-af",
                          "apad=pad_dur=%g,ebur128=peak=true" % PAD_SECONDS, "-f", "null", "-"],
                         check=True, capture_output=True, text=True).stderr
    summary = out[out.rindex("Summary:"):]
    lufs = float(re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary).group(1))
    peak = float(re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary).group(1))
    return lufs, peak


def target(kind):
    return MUSIC_LUFS if kind == "music" else EFFECT_LUFS


def level_gain(path, kind):
    """The gain in dB that brings the audio in `path` (a WAV) to its kind's level, or less when
    the true peak would pass the ceiling less the encoding margin."""
    lufs, peak = measure(path)
    return min(target(kind) - lufs, PEAK_CEILING - ENCODE_MARGIN - peak)


def files(repo):
    for kind, folder in (("music", "assets/music"), ("effect", "assets/sounds")):
        for name in sorted(os.listdir(os.path.join(repo, folder))):
            if name.endswith(".ogg"):
                yield kind, os.path.join(folder, name)


def table_path(repo):
    return os.path.join(repo, "tools", "assets", "loudness.tsv")


def write_table(repo):
    rows = ["# file\tkind\ttarget LUFS\tintegrated LUFS\ttrue peak dBTP"]
    for kind, rel in files(repo):
        lufs, peak = measure(os.path.join(repo, rel))
        rows.append("%s\t%s\t%.1f\t%.1f\t%.1f" % (rel, kind, target(kind), lufs, peak))
    with open(table_path(repo), "w") as f:
        f.write("\n".join(rows) + "\n")
    print("wrote", table_path(repo))


def check(repo):
    table = {}
    with open(table_path(repo)) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            rel, kind, _, lufs, peak = line.rstrip("\n").split("\t")
            table[rel] = (kind, float(lufs), float(peak))
    problems = []
    music_floor = None
    effects_top = None
    for kind, rel in files(repo):
        lufs, peak = measure(os.path.join(repo, rel))
        if rel not in table:
            problems.append("%s is not in the table" % rel)
            continue
        _, want_lufs, want_peak = table.pop(rel)
        if abs(lufs - want_lufs) > DRIFT or abs(peak - want_peak) > DRIFT:
            problems.append("%s measures %.1f LUFS, %.1f dBTP; the table says %.1f, %.1f" % (rel, lufs, peak, want_lufs, want_peak))
        if peak > PEAK_CEILING:
            problems.append("%s peaks at %.1f dBTP, above %.1f" % (rel, peak, PEAK_CEILING))
        if kind == "music":
            music_floor = lufs if music_floor is None else min(music_floor, lufs)
        else:
            effects_top = lufs if effects_top is None else max(effects_top, lufs)
    problems += ["%s is in the table but not in the assets" % rel for rel in table]
    if music_floor is not None and effects_top is not None and effects_top >= music_floor:
        problems.append("an effect (%.1f LUFS) is as loud as the music (%.1f LUFS)" % (effects_top, music_floor))
    for p in problems:
        print("loudness:", p, file=sys.stderr)
    if problems:
        sys.exit(1)
    print("loudness: every file matches the table")


def main():
    args = sys.argv[1:]
    checking = "--check" in args
    args = [a for a in args if a != "--check"]
    repo = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
    if checking:
        check(repo)
    else:
        write_table(repo)


if __name__ == "__main__":
    main()
