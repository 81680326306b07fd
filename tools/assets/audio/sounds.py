#!/usr/bin/python3
"""Synthesises every sound effect into assets/sounds/*.ogg.

/usr/bin/python3 tools/assets/audio/sounds.py [OUTDIR] [name ...]
"""
import os
import sys

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from synth import (RATE, bandpass, env, exp_decay, fade, formant, glide, highpass, loopable, lowpass,  # noqa: E402
                   noise, pad, place, saw, sine, square, t_axis, triangle, write_ogg)

SOUNDS = {}


def sound(name, quality=3):
    def reg(fn):
        SOUNDS[name] = (fn, quality)
        return fn
    return reg


def note(n):
    """MIDI note number to Hz."""
    return 440.0 * 2 ** ((n - 69) / 12)


def pluck(freq, seconds, bright=0.6, seed=0):
    x = 0.6 * triangle(freq, seconds) + 0.3 * sine(2 * freq, seconds) + 0.1 * square(freq, seconds, 0.3) * bright
    return x * env(seconds, 0.004, seconds * 0.35)


def bell(freq, seconds):
    t = t_axis(seconds)
    x = sum(a * np.sin(2 * np.pi * freq * r * t) * np.exp(-t / (seconds * d))
            for a, r, d in ((1.0, 1, 0.45), (0.5, 2.01, 0.25), (0.3, 3.0, 0.15), (0.15, 4.2, 0.1)))
    return x * env(seconds, 0.002, seconds)


def squeak(f0, f1, seconds, vib=6.0, seed=0):
    """A small animal voice: a gliding tone through a vowel-ish filter."""
    f = glide(f0, f1, seconds, 0.7) * (1 + 0.03 * sine(vib, seconds))
    x = 0.7 * saw(f, seconds) + 0.3 * sine(f, seconds)
    x = formant(x, (900, 1800, 3000), q=3.0) + 0.4 * sine(f, seconds)
    x = lowpass(lowpass(x, 4500), 6000)  # soft, not buzzy
    return x * env(seconds, 0.01, seconds * 0.5, sustain=0.5, release=seconds * 0.4)


# Player ----------------------------------------------------------------------------------------

@sound("roll_loop")
def roll_loop():
    s = 2.2
    n = noise(s, 11)
    rumble = lowpass(lowpass(lowpass(n, 220), 260), 400) * 9.0
    grit = lowpass(bandpass(noise(s, 12), 1200, 1.2), 2500) * 0.3
    wobble = 0.75 + 0.25 * sine(3.2, s) * sine(0.9, s)
    ticks = np.zeros(int(s * RATE))
    rng = np.random.default_rng(13)
    for at in np.sort(rng.uniform(0, s - 0.02, 34)):
        place(ticks, bandpass(noise(0.015, int(at * 1000)), 2500, 3) * exp_decay(0.015, 0.004) * rng.uniform(0.3, 0.8), at)
    return loopable((rumble + grit) * wobble + ticks, 0.2)


def ouch(f0, f1, seconds, seed):
    x = squeak(f0, f1, seconds, vib=9, seed=seed)
    return fade(pad(x, seconds + 0.05))


@sound("ouch1")
def ouch1():
    return ouch(900, 520, 0.28, 1)


@sound("ouch2")
def ouch2():
    a = ouch(1000, 700, 0.12, 2)
    b = ouch(820, 480, 0.2, 3)
    return np.concatenate([a, b])


@sound("ouch3")
def ouch3():
    return ouch(1150, 600, 0.36, 4)


@sound("splash")
def splash():
    s = 0.9
    body = bandpass(noise(s, 21), glide(2500, 500, s), 1.2) * exp_decay(s, 0.18)
    thump = sine(glide(180, 60, 0.2), 0.2) * exp_decay(0.2, 0.05)
    x = pad(thump, s) * 0.8 + body * 2.5
    rng = np.random.default_rng(22)
    for at in rng.uniform(0.08, 0.6, 9):
        f = rng.uniform(900, 2200)
        place(x, sine(glide(f, f * 1.8, 0.05), 0.05) * exp_decay(0.05, 0.015) * 0.3, at)
    return fade(x)


@sound("sinking")
def sinking():
    s = 1.8
    x = lowpass(noise(s, 31), 400) * 1.5 * env(s, 0.05, 1.2)
    rng = np.random.default_rng(32)
    at = 0.0
    while at < s - 0.1:
        f = rng.uniform(250, 600) * (1 - at / (2 * s))
        d = rng.uniform(0.04, 0.09)
        place(x, sine(glide(f, f * 2.2, d), d) * np.hanning(int(d * RATE)) * rng.uniform(0.4, 0.9), at)
        at += rng.uniform(0.04, 0.14)
    x = x * np.linspace(1, 0.3, len(x))
    return fade(x, fout=0.2)


@sound("springboard")
def springboard():
    s = 0.7
    f = 220 * (1 + 0.35 * np.exp(-t_axis(s) / 0.25) * sine(glide(14, 9, s), s)) * glide(1, 1.8, s)
    x = (0.7 * sine(f, s) + 0.3 * triangle(f, s)) * env(s, 0.003, 0.45)
    twang = bandpass(noise(0.05, 41), 3000, 4) * exp_decay(0.05, 0.01)
    return fade(place(x, twang * 0.6, 0.0))


@sound("camera_shutter")
def camera_shutter():
    s = 0.35
    x = np.zeros(int(s * RATE))
    click = highpass(noise(0.012, 51), 2500) * exp_decay(0.012, 0.003)
    place(x, click, 0.0)
    place(x, click * 0.8, 0.09)
    whirr = bandpass(noise(0.08, 52), 800, 2) * np.hanning(int(0.08 * RATE)) * 0.25
    place(x, whirr, 0.015)
    place(x, sine(2400, 0.03) * exp_decay(0.03, 0.006) * 0.2, 0.095)
    return x


def crunch(seed, bright, bites=3, seconds=0.5):
    x = np.zeros(int(seconds * RATE))
    rng = np.random.default_rng(seed)
    for i in range(bites):
        at = 0.02 + i * seconds / (bites + 0.4) + rng.uniform(0, 0.02)
        d = rng.uniform(0.05, 0.09)
        b = bandpass(noise(d, seed * 10 + i), bright * rng.uniform(0.8, 1.2), 1.5) * exp_decay(d, d * 0.3)
        if bright > 2000:  # crisp fruit: a sharp crack first
            b = b + highpass(noise(d, seed * 20 + i), 4000) * exp_decay(d, 0.006) * 0.6
        place(x, b * rng.uniform(0.7, 1.0), at)
    return fade(x)


def yum(x, f):
    """A short happy note after the bite."""
    s = len(x) / RATE
    return place(x.copy(), pluck(f, 0.18) * 0.25, s - 0.2)


@sound("eat_amanita1")
def eat_amanita1():
    return yum(pad(crunch(61, 900, 2, 0.42), 0.45), note(79))


@sound("eat_amanita2")
def eat_amanita2():
    return yum(pad(crunch(62, 1100, 3, 0.5), 0.55), note(81))


@sound("eat_boletus1")
def eat_boletus1():
    return yum(pad(crunch(63, 700, 2, 0.45), 0.5), note(76))


@sound("eat_boletus2")
def eat_boletus2():
    return yum(pad(crunch(64, 800, 3, 0.5), 0.55), note(78))


@sound("eat_apple1")
def eat_apple1():
    return yum(pad(crunch(65, 3200, 3, 0.5), 0.55), note(84))


@sound("eat_apple2")
def eat_apple2():
    return yum(pad(crunch(66, 3600, 2, 0.4), 0.45), note(83))


@sound("eat_pear1")
def eat_pear1():
    return yum(pad(crunch(67, 2400, 3, 0.5), 0.55), note(81))


@sound("eat_pear2")
def eat_pear2():
    return yum(pad(crunch(68, 2700, 2, 0.45), 0.5), note(80))


# Magic -----------------------------------------------------------------------------------------

@sound("magic_hum")
def magic_hum():
    s = 4.0
    x = sum(a * sine(f * (1 + 0.002 * sine(0.5 + k * 0.25, s)), s)
            for k, (a, f) in enumerate(((0.5, note(57)), (0.35, note(64)), (0.3, note(69)), (0.15, note(76)))))
    shimmer = bandpass(noise(s, 71), 5000, 4) * (0.5 + 0.5 * sine(0.5, s)) * 0.5
    x = x * (0.8 + 0.2 * sine(0.5, s)) + shimmer
    return loopable(x, 0.5)


@sound("magic_granted")
def magic_granted():
    s = 1.6
    x = np.zeros(int(s * RATE))
    for i, n in enumerate((72, 76, 79, 84, 88, 91)):
        place(x, bell(note(n), 0.9) * (0.8 - 0.05 * i), 0.07 * i)
    sparkle = bandpass(noise(s, 72), glide(3000, 9000, s), 5) * env(s, 0.2, 0.8) * 0.6
    return fade(x + sparkle, fout=0.3)


# Bear and wolf ---------------------------------------------------------------------------------

def growl(f0, f1, seconds, seed, vowel=(400, 800, 2200), rough=0.5):
    f = glide(f0, f1, seconds, 0.8) * (1 + 0.06 * lowpass(noise(seconds, seed), 30) * 8)
    src = saw(f, seconds) + rough * lowpass(noise(seconds, seed + 1), 1500) * 2
    src = src * (1 + 0.5 * sine(glide(22, 14, seconds), seconds))  # the rattle of a growl
    x = formant(src, vowel, q=4.0) + 0.3 * lowpass(src, 300)
    x = lowpass(lowpass(x, 2800), 3500)
    return fade(x * env(seconds, 0.06, seconds * 0.5, sustain=0.6, release=seconds * 0.35), 0.01, 0.1)


@sound("bear_roar1")
def bear_roar1():
    return growl(95, 70, 1.3, 81)


@sound("bear_roar2")
def bear_roar2():
    return growl(120, 80, 1.1, 83, vowel=(500, 950, 2400))


@sound("bear_roar3")
def bear_roar3():
    a = growl(85, 110, 0.5, 85, rough=0.7)
    b = growl(110, 65, 0.9, 87)
    return np.concatenate([a, b])


@sound("bear_confused1")
def bear_confused1():
    return growl(80, 125, 0.55, 91, vowel=(350, 700, 2000), rough=0.2)


@sound("bear_confused2")
def bear_confused2():
    a = growl(90, 85, 0.25, 93, vowel=(330, 650, 1900), rough=0.2)
    b = growl(85, 140, 0.45, 95, vowel=(360, 750, 2100), rough=0.2)
    return np.concatenate([a, pad(np.zeros(1), 0.08), b])


def thump(seed, f0):
    s = 0.35
    body = sine(glide(f0, 45, s, 0.4), s) * exp_decay(s, 0.07)
    hit = lowpass(noise(s, seed), 1200) * exp_decay(s, 0.025) * 1.5
    swish = bandpass(noise(0.12, seed + 1), glide(800, 2500, 0.12), 1.5) * np.hanning(int(0.12 * RATE)) * 0.5
    x = np.concatenate([swish, body + hit])
    return fade(x)


@sound("paw_hit1")
def paw_hit1():
    return thump(101, 140)


@sound("paw_hit2")
def paw_hit2():
    return thump(103, 115)


def snarl(seed, f0, seconds):
    f = f0 * (1 + 0.1 * sine(7, seconds))
    src = saw(f, seconds) * 0.6 + bandpass(noise(seconds, seed), 1800, 1.0) * 1.5
    src = src * (0.6 + 0.4 * square(glide(35, 25, seconds), seconds))
    x = lowpass(lowpass(formant(src, (700, 1500, 2800), q=3.5), 4000), 5000)
    return fade(x * env(seconds, 0.03, seconds * 0.5, sustain=0.7, release=0.12), 0.01, 0.08)


@sound("wolf_snarl1")
def wolf_snarl1():
    return snarl(111, 180, 0.8)


@sound("wolf_snarl2")
def wolf_snarl2():
    a = snarl(113, 210, 0.35)
    b = snarl(115, 170, 0.55)
    return np.concatenate([a, b])


# Outcome and voice -----------------------------------------------------------------------------

def melody(notes, step, tail=0.6, voice=pluck, gain=1.0):
    s = len(notes) * step + tail
    x = np.zeros(int(s * RATE))
    for i, n in enumerate(notes):
        if n is None:
            continue
        chord = n if isinstance(n, tuple) else (n,)
        for k in chord:
            place(x, voice(note(k), step + tail) * gain / len(chord) ** 0.5, i * step)
    return x


@sound("victory_jingle")
def victory_jingle():
    x = melody([72, 76, 79, 84, None, 79, (84, 88, 91)], 0.14, tail=0.9)
    x += 0.5 * melody([48, None, 55, None, 60, None, (48, 60)], 0.14, tail=0.9, voice=lambda f, s: sine(f, s) * env(s, 0.01, s * 0.4))
    return fade(x, fout=0.25)


@sound("happy_voice")
def happy_voice():
    a = squeak(700, 1200, 0.16, vib=10)
    b = squeak(900, 1500, 0.26, vib=12)
    return fade(np.concatenate([a, np.zeros(int(0.04 * RATE)), b]))


@sound("failure_tune")
def failure_tune():
    x = melody([67, 66, 65, (64, 55)], 0.32, tail=1.0,
               voice=lambda f, s: (triangle(f * (1 + 0.01 * sine(5, s)), s) * 0.8 + sine(f / 2, s) * 0.3) *
               env(s, 0.02, s * 0.6, sustain=0.3, release=0.2))
    return fade(x, fout=0.3)


@sound("score_counter")
def score_counter():
    s = 0.07
    x = (square(note(91), s, 0.25) * 0.4 + sine(note(91), s)) * exp_decay(s, 0.02)
    return fade(x, 0.001, 0.01)


@sound("button_click")
def button_click():
    s = 0.09
    x = sine(glide(1400, 700, s), s) * exp_decay(s, 0.018) + highpass(noise(s, 141), 3000) * exp_decay(s, 0.003) * 0.4
    return fade(x, 0.0005, 0.01)


@sound("map_click")
def map_click():
    s = 0.16
    x = (sine(note(76), s) + 0.4 * sine(note(76) * 2.7, s)) * exp_decay(s, 0.03)
    x += bandpass(noise(s, 151), 1200, 5) * exp_decay(s, 0.01) * 0.8
    return fade(x, 0.0005, 0.02)


@sound("death")
def death():
    s = 2.2
    x = np.zeros(int(s * RATE))
    for i, (f0, f1) in enumerate(((660, 620), (590, 550), (520, 470), (460, 330))):
        d = 0.5 if i < 3 else 0.9
        f = glide(f0, f1, d) * (1 + 0.02 * sine(5.5, d))
        v = (0.6 * triangle(f, d) + 0.4 * sine(f, d)) * env(d, 0.02, d * 0.6, sustain=0.4, release=0.15)
        v = lowpass(v, 2500)
        place(x, v, i * 0.42)
    return fade(x, fout=0.3)


def main():
    args = sys.argv[1:]
    out = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "..", "assets", "sounds")
    pick = set(args[1:])
    for name, (fn, quality) in SOUNDS.items():
        if pick and name not in pick:
            continue
        write_ogg(os.path.join(out, name + ".ogg"), fn(), quality=quality)
        print("wrote", name)


if __name__ == "__main__":
    main()
