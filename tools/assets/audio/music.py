#!/usr/bin/python3
"""Composes the three music tracks as MIDI, renders them with fluidsynth and the General MIDI
soundfont from Debian (fluid-soundfont-gm), cuts a seamless loop and encodes Ogg Vorbis.

/usr/bin/python3 tools/assets/audio/music.py [OUTDIR] [name ...]

Loop cut: the MIDI plays the piece three times; the second pass, [L, 2L), is kept. Its start
already holds the ring-out of the first pass, so its end joins its start without a seam.
"""
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from synth import encode, level_wav  # noqa: E402

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TPQ = 480  # ticks per quarter note
RATE = 44100


# MIDI file writing -----------------------------------------------------------------------------

def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, channel, program=None, volume=100, pan=64, reverb=50):
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        if program is not None:
            self.events.append((0, 0, bytes([0xC0 | channel, program])))
        self.events.append((0, 0, bytes([0xB0 | channel, 7, volume])))
        self.events.append((0, 0, bytes([0xB0 | channel, 10, pan])))
        self.events.append((0, 0, bytes([0xB0 | channel, 91, reverb])))

    def note(self, beat, length, pitch, vel=80):
        on = int(round(beat * TPQ))
        off = int(round((beat + length) * TPQ)) - 1
        self.events.append((on, 2, bytes([0x90 | self.channel, pitch, vel])))
        self.events.append((off, 1, bytes([0x80 | self.channel, pitch, 0])))

    def chunk(self):
        data = b""
        last = 0
        for tick, _, ev in sorted(self.events, key=lambda e: (e[0], e[1], e[2])):
            data += vlq(tick - last) + ev
            last = tick
        data += vlq(0) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(data)) + data


def write_midi(path, bpm, tracks):
    tempo = Track(0)
    tempo.events = [(0, 0, b"\xff\x51\x03" + struct.pack(">I", int(60_000_000 / bpm))[1:])]
    body = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks) + 1, TPQ) + tempo.chunk()
    for t in tracks:
        body += t.chunk()
    with open(path, "wb") as f:
        f.write(body)


# Composition helpers ---------------------------------------------------------------------------

MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]


def chord_notes(root, quality):
    third = 3 if quality == "m" else 4
    return [root, root + third, root + 7]


def scale_notes(tonic, mode, lo, hi):
    steps = MAJOR if mode == "major" else MINOR
    return [n for n in range(lo, hi + 1) if (n - tonic) % 12 in steps]


def melody_for(progression, tonic, mode, rng, lo, hi, rhythms, beats_per_chord=4):
    """A singable line: chord tones on the strong beats, steps between, phrases that answer."""
    scale = scale_notes(tonic, mode, lo, hi)
    line = []
    prev = scale[len(scale) // 2]
    motif = None
    for i, (root, q) in enumerate(progression):
        tones = [n for n in scale if (n - root) % 12 in [(c - root) % 12 for c in chord_notes(root, q)]]
        if i % 4 == 2 and motif is not None:
            rhythm = motif  # echo the phrase's opening rhythm
        else:
            rhythm = rhythms[rng.randrange(len(rhythms))]
        if i % 4 == 0:
            motif = rhythm
        beat = 0.0
        for k, dur in enumerate(rhythm):
            if dur < 0:  # a rest
                beat += -dur
                continue
            strong = beat in (0.0, 2.0)
            pool = tones if strong else scale
            near = sorted(pool, key=lambda n: (abs(n - prev), n))[:3]
            pick = near[0] if rng.random() < 0.55 else near[rng.randrange(len(near))]
            if i % 4 == 3 and k == len(rhythm) - 1:  # phrase ends on a chord tone, held
                pick = sorted(tones, key=lambda n: abs(n - prev))[0]
            line.append((i * beats_per_chord + beat, dur, pick))
            prev = pick
            beat += dur
    return line


def render(mid, wav):
    subprocess.run(["fluidsynth", "-ni", "-q", "-r", str(RATE), "-g", "0.5", "-F", wav, SOUNDFONT, mid],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def cut_loop(wav_in, wav_out, loop_seconds):
    with wave.open(wav_in, "rb") as w:
        ch, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").reshape(-1, ch)
    n = int(round(loop_seconds * rate))
    seg = data[n:2 * n].astype(np.float64)
    peak = np.max(np.abs(seg)) or 1.0
    seg = seg * (0.89 * 32767 / peak)  # about -1 dBFS
    with wave.open(wav_out, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(np.clip(np.round(seg), -32768, 32767).astype("<i2").tobytes())


def build(name, bpm, bars, make_tracks, out_dir, quality):
    loop_beats = bars * 4
    tracks = make_tracks()
    # Three passes of the piece; see the module note.
    for t in tracks:
        notes = [e for e in t.events if e[1] in (1, 2)]
        for rep in (1, 2):
            t.events += [(tick + rep * loop_beats * TPQ, order, ev) for tick, order, ev in notes]
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, name + ".mid")
        write_midi(mid, bpm, tracks)
        raw = os.path.join(tmp, "raw.wav")
        render(mid, raw)
        loop = os.path.join(tmp, "loop.wav")
        cut_loop(raw, loop, loop_beats * 60.0 / bpm)
        level_wav(loop, "music")
        encode(loop, os.path.join(out_dir, name + ".ogg"), quality)


# The tracks ------------------------------------------------------------------------------------

def menu_theme():
    """Menu and map: a cheerful walking tune in G major, flute over nylon guitar."""
    rng = random.Random(7)
    G, C, D, Em, Am = (55, ""), (48, ""), (50, ""), (52, "m"), (57, "m")
    prog = [G, Em, C, D, G, Em, Am, D, C, G, Am, D, G, C, D, G]
    flute, guitar, bass, strings, perc = Track(0, 73, 92, 70, 60), Track(1, 24, 88, 50, 45), Track(2, 32, 100, 64, 20), \
        Track(3, 48, 55, 80, 80), Track(9, None, 60, 64, 30)
    rhythms = [[1, 0.5, 0.5, 1, 1], [0.5, 0.5, 1, 0.5, 0.5, 1], [1.5, 0.5, 2], [1, 1, 1, -1], [0.5, 0.5, 0.5, 0.5, 2]]
    for beat, dur, p in melody_for(prog, 67, "major", rng, 67, 86, rhythms):
        flute.note(beat, dur * 0.95, p, 84 + rng.randrange(-6, 7))
    for i, (root, q) in enumerate(prog):
        c = chord_notes(root, q)
        pattern = [c[0], c[1], c[2], c[1] + 12 if c[1] + 12 < 76 else c[1], c[2], c[1], c[0] + 12, c[2]]
        for k, n in enumerate(pattern):
            guitar.note(i * 4 + k * 0.5, 0.9, n + 12 if n < 52 else n, 62 + (8 if k % 2 == 0 else 0))
        bass.note(i * 4, 1.8, root - 12, 90)
        bass.note(i * 4 + 2, 1.8, root - 12 + 7, 80)
        for n in c:
            strings.note(i * 4, 4, n + 12, 45)
        for k in range(8):
            perc.note(i * 4 + k * 0.5, 0.2, 70 if k % 2 else 69, 50 if k % 2 else 35)
    return [flute, guitar, bass, strings, perc]


def level_theme():
    """In a level: a busier adventuring tune in D major, marimba ostinato, clarinet and pizzicato."""
    rng = random.Random(11)
    D, Bm, G, A, Em, Fs = (50, ""), (47, "m"), (43, ""), (45, ""), (52, "m"), (54, "m")
    prog = [D, A, Bm, G, D, A, G, A, Bm, Fs, G, D, Em, A, G, A, D, Bm, G, A, Em, G, A, D]
    clar, mar, pizz, bass, pad, perc = Track(0, 71, 90, 60, 50), Track(1, 12, 85, 40, 35), Track(2, 45, 70, 90, 40), \
        Track(3, 32, 100, 64, 20), Track(4, 48, 45, 64, 90), Track(9, None, 70, 64, 25)
    rhythms = [[0.5, 0.5, 1, 1, 1], [1, 0.5, 0.5, 2], [0.5, 0.5, 0.5, 0.5, 1, 1], [2, 1, 1], [1, 1, 0.5, 0.5, 1]]
    for beat, dur, p in melody_for(prog, 62, "major", rng, 62, 81, rhythms):
        clar.note(beat, dur * 0.9, p, 86 + rng.randrange(-6, 7))
    for i, (root, q) in enumerate(prog):
        c = [n + 12 for n in chord_notes(root, q)]
        for k, n in enumerate([c[0], c[2], c[1], c[2], c[0] + 12, c[2], c[1], c[2]]):
            mar.note(i * 4 + k * 0.5, 0.45, n + 12, 70 + (10 if k in (0, 4) else 0))
        for k in (1, 3):
            pizz.note(i * 4 + k, 0.5, c[1], 60)
        for b, off in ((0, 0), (1.5, 7), (2, 12), (3, 7)):
            bass.note(i * 4 + b, 0.9, root - 12 + off, 92 if b == 0 else 75)
        for n in c:
            pad.note(i * 4, 4, n, 40)
        for k in range(8):
            perc.note(i * 4 + k * 0.5, 0.15, 42, 45 if k % 2 else 60)
        perc.note(i * 4, 0.3, 36, 70)
        perc.note(i * 4 + 2, 0.3, 38 if i % 2 else 37, 45)
    return [clar, mar, pizz, bass, pad, perc]


def comics_theme():
    """The story pages: slow and wistful in A minor turning to C major, celesta, harp and strings."""
    rng = random.Random(5)
    Am, F, C, G, Dm, E = (45, "m"), (41, ""), (48, ""), (43, ""), (50, "m"), (52, "")
    prog = [Am, F, C, G, Am, F, Dm, E, F, C, G, Am, F, G, C, C]
    cel, harp, strings, cello = Track(0, 8, 85, 70, 70), Track(1, 46, 80, 50, 60), Track(2, 48, 70, 64, 90), \
        Track(3, 42, 75, 64, 70)
    rhythms = [[2, 1, 1], [1, 1, 2], [3, 1], [1, 0.5, 0.5, 2], [4]]
    for beat, dur, p in melody_for(prog, 69, "minor", rng, 69, 88, rhythms):
        cel.note(beat, dur, p, 78 + rng.randrange(-6, 7))
    for i, (root, q) in enumerate(prog):
        c = chord_notes(root, q)
        for k, n in enumerate([c[0], c[1], c[2], c[0] + 12, c[1] + 12, c[2], c[1], c[2] - 12 + 12]):
            harp.note(i * 4 + k * 0.5, 1.5, n + 12, 55 + (10 if k == 0 else 0))
        for n in c:
            strings.note(i * 4, 4, n + 12, 50)
        cello.note(i * 4, 4, root - 12, 70)
    return [cel, harp, strings, cello]


TRACKS = {
    "menu": (menu_theme, 100, 16),
    "level": (level_theme, 112, 24),
    "comics": (comics_theme, 80, 16),
}


def main():
    args = sys.argv[1:]
    out = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "..", "assets", "music")
    os.makedirs(out, exist_ok=True)
    pick = set(args[1:])
    for name, (fn, bpm, bars) in TRACKS.items():
        if pick and name not in pick:
            continue
        build(name, bpm, bars, fn, out, quality=2)
        print("wrote", name)


if __name__ == "__main__":
    main()
