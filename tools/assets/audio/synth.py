"""A tiny synthesiser for the sound effects: oscillators, noise, envelopes, filters, and the Ogg
Vorbis writer. Everything is seeded, so a rebuild gives the same samples."""
import math
import os
import subprocess
import tempfile
import wave
import zlib

import numpy as np

import loudness

RATE = 44100


def t_axis(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def phase(freq, seconds):
    """Running phase (radians) for a constant or per-sample frequency."""
    n = int(seconds * RATE)
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    return 2 * np.pi * np.cumsum(f) / RATE


def sine(freq, seconds):
    return np.sin(phase(freq, seconds))


def saw(freq, seconds):
    p = phase(freq, seconds) / (2 * np.pi)
    return 2 * (p - np.floor(p + 0.5))


def square(freq, seconds, duty=0.5):
    p = phase(freq, seconds) / (2 * np.pi)
    return np.where((p - np.floor(p)) < duty, 1.0, -1.0)


def triangle(freq, seconds):
    return 2 * np.abs(saw(freq, seconds)) - 1


def noise(seconds, seed):
    return np.random.default_rng(seed).uniform(-1, 1, int(seconds * RATE))


def glide(f0, f1, seconds, curve=1.0):
    """A frequency sweep from f0 to f1 (exponential when both are positive)."""
    x = np.linspace(0, 1, int(seconds * RATE)) ** curve
    return f0 * (f1 / f0) ** x


def env(seconds, attack=0.005, decay=0.1, sustain=0.0, release=0.05, hold=None):
    """ADSR; with sustain 0 it is an attack and an exponential-ish decay."""
    n = int(seconds * RATE)
    out = np.zeros(n)
    a = max(1, int(attack * RATE))
    out[:a] = np.linspace(0, 1, a)
    d = max(1, int(decay * RATE))
    rest = n - a
    if sustain <= 0:
        k = np.arange(rest) / d
        out[a:] = np.exp(-3 * k)
    else:
        k = np.arange(rest)
        out[a:] = sustain + (1 - sustain) * np.exp(-3 * k / d)
        r = max(1, int(release * RATE))
        out[-r:] *= np.linspace(1, 0, r)
    return out


def exp_decay(seconds, tau):
    return np.exp(-t_axis(seconds) / tau)


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be per sample."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), x.shape)
    a = 1 - np.exp(-2 * np.pi * c / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def highpass(x, cutoff):
    return x - lowpass(x, cutoff)


def bandpass(x, centre, q=2.0):
    """RBJ band-pass biquad (constant peak gain); centre may be per sample."""
    c = np.broadcast_to(np.asarray(centre, dtype=np.float64), x.shape)
    y = np.empty_like(x)
    x1 = x2 = y1 = y2 = 0.0
    for i in range(len(x)):
        w = 2 * math.pi * min(c[i], RATE * 0.45) / RATE
        alpha = math.sin(w) / (2 * q)
        b0, a0 = alpha, 1 + alpha
        a1, a2 = -2 * math.cos(w), 1 - alpha
        out = (b0 * x[i] - b0 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1 = x1, x[i]
        y2, y1 = y1, out
        y[i] = out
    return y


def formant(x, centres, q=6.0):
    """A rough vowel: the sum of a few band-passes."""
    return sum(bandpass(x, f, q) for f in centres)


def pad(x, seconds):
    out = np.zeros(int(seconds * RATE))
    out[:min(len(x), len(out))] = x[:len(out)]
    return out


def place(canvas, x, at):
    i = int(at * RATE)
    j = min(len(canvas), i + len(x))
    canvas[i:j] += x[:j - i]
    return canvas


def fade(x, fin=0.003, fout=0.02):
    x = x.copy()
    a, b = int(fin * RATE), int(fout * RATE)
    if a:
        x[:a] *= np.linspace(0, 1, a)
    if b:
        x[-b:] *= np.linspace(1, 0, b)
    return x


def loopable(x, overlap):
    """Cross-fades the tail into the head so the clip loops without a click."""
    n = int(overlap * RATE)
    head, body, tail = x[:n], x[n:-n], x[-n:]
    w = np.linspace(0, 1, n)
    return np.concatenate([head * w + tail * (1 - w), body])


def normalise(x, peak_db=-1.0):
    m = np.max(np.abs(x))
    return x if m == 0 else x * (10 ** (peak_db / 20) / m)


def write_wav(path, x, rate=RATE):
    """x: float samples in -1..1, mono (n,) or interleaved channels (n, ch)."""
    x = np.asarray(x, dtype=np.float64)
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1 if x.ndim == 1 else x.shape[1])
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, rate = w.getnchannels(), w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32767
    return (data if ch == 1 else data.reshape(-1, ch)), rate


def level_wav(path, kind):
    """Brings a WAV to the loudness of its kind ("music" or "effect"), see loudness.py."""
    gain = loudness.level_gain(path, kind)
    x, rate = read_wav(path)
    write_wav(path, x * 10 ** (gain / 20), rate)


def write_ogg(path, x, quality=3, peak_db=-1.0, rate=RATE, kind="effect"):
    """16-bit mono WAV at its kind's loudness through oggenc, with a stream serial derived from
    the file name so the output is the same on every run."""
    x = normalise(np.asarray(x, dtype=np.float64), peak_db)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "a.wav")
        write_wav(wav_path, x, rate)
        level_wav(wav_path, kind)
        encode(wav_path, path, quality)


def encode(wav_path, path, quality):
    serial = zlib.crc32(os.path.basename(path).encode()) & 0x7FFFFFFF
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial), "-o", path, wav_path], check=True)
