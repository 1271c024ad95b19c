"""Synthesises the game's sound effects and its music as 16-bit mono WAV files.

Usage: python3 audio.py OUT_DIR
Writes NAME.wav for every sound; generate.sh encodes the ones the game wants
as mp3 or ogg. All noise comes from seeded generators, so the output is the
same on every run.
"""
import os
import sys
import wave

import numpy as np
from scipy import signal

SR = 44100


def t_axis(dur):
    return np.arange(int(SR * dur)) / SR


def env(n, attack, release, sustain=None):
    """Linear attack, exponential decay envelope over n samples."""
    t = np.arange(n) / SR
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    d = np.exp(-t / release)
    return a * d


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1, 1, n)


def lowpass(x, hz, order=2):
    b, a = signal.butter(order, hz / (SR / 2), "low")
    return signal.lfilter(b, a, x)


def highpass(x, hz, order=2):
    b, a = signal.butter(order, hz / (SR / 2), "high")
    return signal.lfilter(b, a, x)


def bandpass(x, lo, hi, order=2):
    b, a = signal.butter(order, [lo / (SR / 2), hi / (SR / 2)], "band")
    return signal.lfilter(b, a, x)


def sweep_filter(x, f0, f1, q=4.0, steps=64):
    """Band-pass whose centre moves from f0 to f1 (exponentially), block by block."""
    out = np.zeros_like(x)
    n = len(x)
    zi = None
    for k in range(steps):
        a0, a1 = k * n // steps, (k + 1) * n // steps
        f = f0 * (f1 / f0) ** (k / (steps - 1))
        bw = f / q
        b, a = signal.butter(2, [max(f - bw, 30) / (SR / 2), min(f + bw, SR / 2 - 100) / (SR / 2)], "band")
        if zi is None:
            zi = signal.lfilter_zi(b, a) * 0
        out[a0:a1], zi = signal.lfilter(b, a, x[a0:a1], zi=zi)
    return out


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def bell(freq, dur, ratio=3.5, index=2.0, decay=0.5):
    t = t_axis(dur)
    e = np.exp(-t / decay)
    mod = np.sin(2 * np.pi * freq * ratio * t) * index * e
    return np.sin(2 * np.pi * freq * t + mod) * e * np.clip(t / 0.003, 0, 1)


def normalize(x, peak=0.89):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def fade(x, fin=0.002, fout=0.02):
    n = len(x)
    a, b = int(fin * SR), int(fout * SR)
    x = x.copy()
    if a:
        x[:a] *= np.linspace(0, 1, a)
    if b:
        x[n - b:] *= np.linspace(1, 0, b)
    return x


def write_wav(path, x):
    x = np.clip(x, -1, 1)
    pcm = (x * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


# ---------------------------------------------------------------- effects

def btn_click():
    t = t_axis(0.09)
    f = 1400 * np.exp(-t * 30) + 500
    tone = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t / 0.025)
    click = highpass(noise(len(t), 1), 2000) * np.exp(-t / 0.004) * 0.5
    return fade(normalize(tone + click, 0.7))


def boom():
    t = t_axis(0.45)
    thump = np.sin(2 * np.pi * np.cumsum(160 * np.exp(-t * 12) + 45) / SR) * np.exp(-t / 0.09)
    burst = lowpass(noise(len(t), 2), 2500) * np.exp(-t / 0.06)
    pop = bell(1320, 0.45, ratio=2.0, index=1.2, decay=0.08) * 0.35
    glitter = highpass(noise(len(t), 3), 6000) * np.exp(-t / 0.12) * 0.15
    return fade(normalize(thump + 0.7 * burst + pop + glitter, 0.85))


def item_evol_to_super():
    out = np.zeros(int(SR * 0.95))
    for i, m in enumerate([72, 76, 79, 84, 88]):
        b = bell(midi_hz(m), 0.6, ratio=3.0, index=1.5, decay=0.25) * (0.8 - i * 0.06)
        s = int(i * 0.07 * SR)
        out[s:s + len(b)] += b[:len(out) - s]
    t = t_axis(0.95)
    shimmer = highpass(noise(len(t), 4), 7000) * np.clip(t / 0.3, 0, 1) * np.exp(-t / 0.3) * 0.2
    return fade(normalize(out + shimmer))


def enter_to_super():
    dur = 1.5
    t = t_axis(dur)
    whoosh = sweep_filter(noise(len(t), 5), 300, 6000, q=3) * np.clip(t / 0.6, 0, 1) * np.exp(-np.clip(t - 0.6, 0, None) / 0.2)
    chord = np.zeros(len(t))
    for m in (60, 64, 67, 72, 76):
        f = midi_hz(m)
        s = (np.sin(2 * np.pi * f * t) + 0.3 * np.sin(2 * np.pi * 2 * f * t) + 0.15 * np.sin(2 * np.pi * 3.01 * f * t))
        chord += s
    chord *= np.clip((t - 0.5) / 0.08, 0, 1) * np.exp(-np.clip(t - 0.58, 0, None) / 0.45)
    sparkle = np.zeros(len(t))
    for i, m in enumerate([84, 88, 91, 96]):
        b = bell(midi_hz(m), 0.5, decay=0.15) * 0.5
        s = int((0.55 + i * 0.06) * SR)
        sparkle[s:s + len(b)] += b[:len(t) - s]
    return fade(normalize(1.2 * whoosh + 0.25 * chord + sparkle))


def super_fire():
    dur = 0.95
    t = t_axis(dur)
    roar = sweep_filter(noise(len(t), 6), 200, 1800, q=1.5) * np.sin(np.pi * np.clip(t / dur, 0, 1)) ** 0.7
    rng = np.random.default_rng(7)
    crackle = np.zeros(len(t))
    for _ in range(40):
        p = rng.integers(0, len(t) - 400)
        crackle[p:p + 400] += highpass(rng.uniform(-1, 1, 400), 3000) * np.exp(-np.arange(400) / 60)
    body = lowpass(noise(len(t), 8), 300) * np.exp(-t / 0.35) * 2
    return fade(normalize(roar + 0.3 * crackle + body), 0.002, 0.08)


def super_thunder():
    dur = 1.8
    t = t_axis(dur)
    crack = highpass(noise(len(t), 9), 1500) * np.exp(-t / 0.05)
    snap = noise(len(t), 10) * np.exp(-t / 0.012)
    rumble = lowpass(noise(len(t), 11), 180, 4) * 6 * np.clip(t / 0.05, 0, 1) * np.exp(-t / 0.55)
    rumble *= 1 + 0.5 * np.sin(2 * np.pi * 5 * t)
    return fade(normalize(crack + 0.6 * snap + rumble), 0.001, 0.1)


def super_wind():
    dur = 1.3
    t = t_axis(dur)
    shape = np.sin(np.pi * np.clip(t / dur, 0, 1)) ** 1.5
    a = sweep_filter(noise(len(t), 12), 400, 2400, q=5) * shape
    b = sweep_filter(noise(len(t), 13), 900, 3500, q=8) * shape * 0.6
    whistle = np.sin(2 * np.pi * np.cumsum(900 + 500 * t / dur) / SR) * shape * 0.05
    return fade(normalize(a + b + whistle), 0.01, 0.1)


def end_game():
    dur = 2.4
    out = np.zeros(int(SR * dur))
    notes = [(0.0, 72, 0.14), (0.15, 76, 0.14), (0.3, 79, 0.14), (0.45, 84, 1.6)]
    for s, m, d in notes:
        b = bell(midi_hz(m), d + 0.6, ratio=2.0, index=1.0, decay=0.35 if d < 1 else 0.8)
        p = int(s * SR)
        out[p:p + len(b)] += b[:len(out) - p]
    t = t_axis(dur)
    chord = np.zeros(len(t))
    for m in (48, 60, 64, 67):
        f = midi_hz(m)
        chord += np.sin(2 * np.pi * f * t) + 0.25 * np.sin(2 * np.pi * 2 * f * t)
    chord *= np.clip((t - 0.45) / 0.05, 0, 1) * np.exp(-np.clip(t - 0.45, 0, None) / 0.7) * 0.22
    return fade(normalize(out + chord), 0.002, 0.2)


def share_shutter():
    dur = 0.4
    t = t_axis(dur)
    x = np.zeros(len(t))
    for s in (0.0, 0.12):
        p = int(s * SR)
        n = len(t) - p
        x[p:] += bandpass(noise(n, 14 + int(s * 100)), 1500, 7000) * np.exp(-np.arange(n) / SR / 0.018)
        x[p:] += np.sin(2 * np.pi * 2200 * np.arange(n) / SR) * np.exp(-np.arange(n) / SR / 0.006) * 0.3
    whirr = bandpass(noise(len(t), 16), 300, 900) * np.exp(-((t - 0.07) / 0.05) ** 2) * 0.4
    return fade(normalize(x + whirr, 0.8))


# chain feedback: a tick per item, rising a step of the major pentatonic scale each
CHAIN_STEPS = 12


def chain_tick(step):
    scale = [0, 2, 4, 7, 9]
    m = 72 + 12 * (step // 5) + scale[step % 5]
    t = t_axis(0.16)
    f = midi_hz(m)
    body = bell(f, 0.16, ratio=2.0, index=0.8, decay=0.045)
    knock = np.sin(2 * np.pi * 2 * f * t) * np.exp(-t / 0.012) * 0.25
    return fade(normalize(body + knock, 0.8), 0.001, 0.03)


def chain_no():
    """A soft two-note "uh-uh": down a minor third, muffled."""
    out = np.zeros(int(SR * 0.34))
    for s, m in ((0.0, 62), (0.13, 59)):
        t = t_axis(0.2)
        f = midi_hz(m)
        x = (np.sin(2 * np.pi * f * t) + 0.3 * np.sin(2 * np.pi * 2 * f * t)) * np.clip(t / 0.01, 0, 1)
        x *= np.exp(-t / 0.07)
        add_at(out, lowpass(x, 1200), s)
    return fade(normalize(out, 0.6), 0.002, 0.04)


def clock_tick():
    """A dry wood-block knock for each of the last seconds."""
    t = t_axis(0.12)
    tone = np.sin(2 * np.pi * np.cumsum(1900 * np.exp(-t * 40) + 900) / SR) * np.exp(-t / 0.02)
    click = bandpass(noise(len(t), 17), 2000, 6000) * np.exp(-t / 0.003) * 0.4
    return fade(normalize(tone + click, 0.8), 0.0005, 0.02)


def last_hit():
    """A rising sweep that lands on a bright chord: the final fever has begun."""
    dur = 1.2
    t = t_axis(dur)
    rise = sweep_filter(noise(len(t), 18), 400, 5000, q=4) * np.clip(t / 0.45, 0, 1) * np.exp(-np.clip(t - 0.45, 0, None) / 0.12)
    hit = np.zeros(len(t))
    for m in (67, 71, 74, 79):
        b = bell(midi_hz(m), dur - 0.45, ratio=2.0, index=1.0, decay=0.35)
        add_at(hit, b, 0.45)
    sting = np.sin(2 * np.pi * np.cumsum(220 + 220 * np.clip(t / 0.45, 0, 1)) / SR) * np.clip(t / 0.45, 0, 1) * np.exp(-np.clip(t - 0.45, 0, None) / 0.1) * 0.3
    return fade(normalize(rise + 0.35 * hit + sting, 0.85), 0.002, 0.1)


def new_best():
    """A quick rising arpeggio with sparkles for a new best score."""
    dur = 1.6
    out = np.zeros(int(SR * dur))
    for i, m in enumerate([72, 76, 79, 84, 88, 91]):
        b = bell(midi_hz(m), 0.9, ratio=2.0, index=1.1, decay=0.22 if i < 5 else 0.5) * (0.7 + 0.05 * i)
        add_at(out, b, i * 0.075)
    t = t_axis(dur)
    shimmer = highpass(noise(len(t), 19), 8000) * np.clip((t - 0.35) / 0.1, 0, 1) * np.exp(-np.clip(t - 0.45, 0, None) / 0.3) * 0.12
    return fade(normalize(out + shimmer, 0.85), 0.002, 0.15)


def time_up():
    """A bell strikes twice and a low gong settles: the clock has run out."""
    dur = 1.6
    out = np.zeros(int(SR * dur))
    for s, m, d in ((0.0, 84, 0.25), (0.18, 79, 0.9)):
        add_at(out, bell(midi_hz(m), d + 0.4, ratio=3.5, index=1.4, decay=0.18 if d < 0.5 else 0.45), s)
    t = t_axis(dur)
    gong = np.zeros(len(t))
    for m, a in ((43, 1.0), (55, 0.5), (62, 0.25)):
        gong += a * np.sin(2 * np.pi * midi_hz(m) * t)
    gong *= np.clip((t - 0.18) / 0.01, 0, 1) * np.exp(-np.clip(t - 0.18, 0, None) / 0.5) * 0.35
    return fade(normalize(out * 0.7 + gong, 0.85), 0.002, 0.2)


def no_moves():
    """A falling three-note whistle with a rattle under it: the board shakes itself empty."""
    dur = 0.9
    out = np.zeros(int(SR * dur))
    for i, m in enumerate((79, 75, 72)):
        t = t_axis(0.28)
        f = midi_hz(m) * (1 - 0.04 * np.clip(t / 0.28, 0, 1))
        x = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.clip(t / 0.01, 0, 1) * np.exp(-t / 0.12)
        add_at(out, x, i * 0.12)
    t = t_axis(dur)
    rattle = bandpass(noise(len(t), 21), 300, 2400) * (0.5 + 0.5 * np.sin(2 * np.pi * 22 * t)) \
        * np.clip(t / 0.05, 0, 1) * np.exp(-t / 0.25) * 0.35
    return fade(normalize(lowpass(out, 3000) + rattle, 0.8), 0.002, 0.1)


# ---------------------------------------------------------------- music

BPM = 112
BEAT = 60.0 / BPM
BAR = 4 * BEAT

CHORDS = {  # root, chord tones (midi)
    "C": (48, [60, 64, 67]), "G": (43, [59, 62, 67]), "Am": (45, [60, 64, 69]), "F": (41, [60, 65, 69]),
    "Em": (40, [59, 64, 67]), "Dm": (38, [62, 65, 69]),
}

PHRASE_A = [(0, 1, 76), (1, 1, 79), (2, .5, 81), (2.5, .5, 79), (3, 1, 76),
            (4, 1, 74), (5, .5, 76), (5.5, .5, 74), (6, 2, 71),
            (8, 1, 72), (9, 1, 76), (10, 1, 81), (11, 1, 79),
            (12, 1, 77), (13, .5, 76), (13.5, .5, 74), (14, 2, 72)]
PHRASE_A2 = PHRASE_A[:-3] + [(12, 1, 77), (13, 1, 76), (14, 2, 74)]
PHRASE_B = [(0, 1.5, 79), (1.5, .5, 84), (2, 1, 83), (3, 1, 79),
            (4, 1.5, 83), (5.5, .5, 81), (6, 1, 79), (7, 1, 74),
            (8, 1, 84), (9, 1, 83), (10, 1, 81), (11, 1, 76),
            (12, 1, 77), (13, 1, 81), (14, 2, 79)]
PHRASE_B2 = PHRASE_B[:-3] + [(12, 1, 77), (13, 1, 76), (14, 2, 72)]
PHRASE_BRIDGE = [(0, .5, 81), (.5, .5, 84), (1, 1, 88), (2, 2, 84),
                 (4, .5, 77), (4.5, .5, 81), (5, 1, 84), (6, 2, 81),
                 (8, .5, 79), (8.5, .5, 84), (9, 1, 88), (10, 2, 91),
                 (12, 1, 86), (13, 1, 83), (14, 2, 79)]

POP = ["C", "G", "Am", "F"]
BRIDGE = ["Am", "F", "C", "G"]

# (bars of chords, melody phrases, drums level, arp on, bass on)
SECTIONS = [
    (POP, [None], 0, True, False),                      # intro
    (POP * 2, [PHRASE_A, PHRASE_A2], 1, True, True),
    (POP * 2, [PHRASE_B, PHRASE_B2], 2, True, True),
    (POP * 2, [PHRASE_A, PHRASE_A2], 2, True, True),
    (BRIDGE * 2, [PHRASE_BRIDGE, PHRASE_BRIDGE], 1, True, True),
    (POP * 2, [PHRASE_B, PHRASE_B2], 2, True, True),
    (POP * 2, [PHRASE_A, PHRASE_A2], 2, True, True),
    (["C", "G", "F", "C"], [None], 0, True, True),      # outro, ends on the home chord
]


def add_at(buf, x, start):
    p = int(start * SR)
    if p >= len(buf):
        return
    n = min(len(x), len(buf) - p)
    buf[p:p + n] += x[:n]


def pad_note(freq, dur):
    t = t_axis(dur + 0.6)
    x = np.zeros(len(t))
    for det in (-0.12, 0.0, 0.12):
        f = freq * 2 ** (det / 12)
        ph = 2 * np.pi * f * t
        x += np.sin(ph) + 0.35 * np.sin(2 * ph) + 0.15 * np.sin(3 * ph)
    a = np.clip(t / 0.25, 0, 1) * np.clip((dur + 0.6 - t) / 0.6, 0, 1)
    return x * a / 3


def pluck(freq, dur, bright=0.6):
    t = t_axis(dur + 0.3)
    e = np.exp(-t / (0.12 + 0.1 * bright))
    ph = 2 * np.pi * freq * t
    x = (np.sin(ph) + bright * 0.5 * np.sin(2 * ph) + bright * 0.25 * np.sin(3 * ph)) * e
    return x * np.clip(t / 0.002, 0, 1)


def lead(freq, dur):
    t = t_axis(dur + 0.4)
    vib = 1 + 0.004 * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.15) / 0.2, 0, 1)
    ph = 2 * np.pi * freq * np.cumsum(vib) / SR
    mod = np.sin(2 * ph) * 1.2 * np.exp(-t / 0.3)
    x = np.sin(ph + mod) + 0.2 * np.sin(3 * ph)
    a = np.clip(t / 0.01, 0, 1) * np.where(t < dur, np.exp(-t / 1.2), np.exp(-dur / 1.2) * np.exp(-(t - dur) / 0.08))
    return x * a


def bass_note(freq, dur):
    t = t_axis(dur)
    ph = 2 * np.pi * freq * t
    x = np.sin(ph) + 0.3 * np.sin(2 * ph) + 0.1 * np.sign(np.sin(ph))
    return lowpass(x, 900) * np.clip(t / 0.005, 0, 1) * np.exp(-t / 0.5) * np.clip((dur - t) / 0.02, 0, 1)


def kick():
    t = t_axis(0.35)
    return np.sin(2 * np.pi * np.cumsum(110 * np.exp(-t * 25) + 45) / SR) * np.exp(-t / 0.12)


def snare(seed):
    t = t_axis(0.25)
    return (bandpass(noise(len(t), seed), 1200, 8000) * np.exp(-t / 0.06) * 0.8
            + np.sin(2 * np.pi * 190 * t) * np.exp(-t / 0.04) * 0.5)


def hat(seed, open_=False):
    t = t_axis(0.2 if open_ else 0.06)
    return highpass(noise(len(t), seed), 7000) * np.exp(-t / (0.06 if open_ else 0.015))


def music():
    bars = sum(len(s[0]) for s in SECTIONS)
    total = bars * BAR + 3.0
    L = int(total * SR)
    pads, bass, mel, arp, drums = (np.zeros(L) for _ in range(5))
    K, S = kick(), [snare(100 + i) for i in range(4)]
    Hc, Ho = [hat(200 + i) for i in range(8)], hat(300, True)
    bar0 = 0
    for chords, phrases, dl, arp_on, bass_on in SECTIONS:
        for i, name in enumerate(chords):
            t0 = (bar0 + i) * BAR
            root, tones = CHORDS[name]
            for m in tones:
                add_at(pads, pad_note(midi_hz(m), BAR), t0)
            if bass_on:
                for b8 in range(8):
                    m = root if b8 % 4 != 3 else root + 7
                    add_at(bass, bass_note(midi_hz(m), BEAT / 2 * 0.95), t0 + b8 * BEAT / 2)
            if arp_on:
                seq = [tones[0] + 12, tones[1] + 12, tones[2] + 12, tones[1] + 12]
                for s16 in range(16):
                    m = seq[s16 % 4] + (12 if s16 % 8 == 6 else 0)
                    add_at(arp, pluck(midi_hz(m), BEAT / 4, 0.4) * (1.0 if s16 % 4 == 0 else 0.7),
                           t0 + s16 * BEAT / 4)
            if dl:
                for b in range(4):
                    tb = t0 + b * BEAT
                    if b in (0, 2) or (dl == 2 and b == 3 and i % 2 == 1):
                        add_at(drums, K * 1.0, tb if b != 3 else tb + BEAT / 2)
                    if b in (1, 3):
                        add_at(drums, S[(i + b) % 4] * (0.55 if dl == 1 else 0.7), tb)
                    for h in range(2):
                        add_at(drums, Hc[(b * 2 + h) % 8] * (0.25 if h else 0.35), tb + h * BEAT / 2)
                if dl == 2 and i % 4 == 3:
                    add_at(drums, Ho * 0.3, t0 + 3.5 * BEAT)
        # melody: one 4-bar phrase per four bars
        for j, ph in enumerate(phrases):
            if ph is None:
                continue
            for beat, dur, m in ph:
                add_at(mel, lead(midi_hz(m), dur * BEAT * 0.92), (bar0 + 4 * j) * BAR + beat * BEAT)
        bar0 += len(chords)
    # a last ringing home chord
    for m in (48, 60, 64, 67, 72):
        add_at(pads, pad_note(midi_hz(m), 2.0), bar0 * BAR)
    mix = (0.16 * pads + 0.32 * bass + 0.24 * mel + 0.07 * arp + 0.3 * drums)
    # a touch of echo on the melody gives the mix some space
    d = int(BEAT * 0.75 * SR)
    echo = np.zeros(L)
    echo[d:] = mel[:-d] * 0.06
    mix += echo
    # gentle saturation only: the sections keep their loudness differences
    mix = np.tanh(mix * 0.9) / np.tanh(0.9)
    return fade(normalize(mix, 0.9), 0.01, 2.0)


SOUNDS = {
    "btn_click": btn_click, "boom": boom, "item_evol_to_super": item_evol_to_super,
    "enter_to_super": enter_to_super, "super_fire": super_fire, "super_thunder": super_thunder,
    "super_wind": super_wind, "end_game": end_game, "share_score_to_face": share_shutter,
    "mainmusic": music, "chain_no": chain_no, "clock_tick": clock_tick, "last_hit": last_hit,
    "new_best": new_best, "time_up": time_up, "no_moves": no_moves,
}
for _step in range(CHAIN_STEPS):
    SOUNDS["chain_tick_%02d" % (_step + 1)] = (lambda k: lambda: chain_tick(k))(_step)


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    for name, fn in SOUNDS.items():
        x = fn()
        write_wav(os.path.join(out_dir, name + ".wav"), x)
        print("wrote %s.wav %.2f s" % (name, len(x) / SR))


if __name__ == "__main__":
    main(sys.argv[1])
