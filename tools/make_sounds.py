#!/usr/bin/env python3
"""Synthesises the interface sounds into resources/sounds/ as short WAV files.

Every sound is made here from sine waves, sweeps and filtered noise: nothing is
recorded or downloaded. Output: 22050 Hz, mono, 16-bit PCM. The result is the
same on every run.

    python3 tools/make_sounds.py [output folder]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(n, attack=0.005, release=0.05):
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    for i in range(n):
        if i < a:
            yield i / a
        elif i > n - r:
            yield max(0.0, (n - i) / r)
        else:
            yield 1.0


def tone(freq, seconds, volume=0.5, shape="sine", release=0.05, freq_end=None):
    """A tone, optionally swept linearly from freq to freq_end."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i, env in enumerate(envelope(n, release=release)):
        f = freq if freq_end is None else freq + (freq_end - freq) * i / n
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            s = 1.0 if math.sin(phase) >= 0 else -1.0
            s *= 0.5
        elif shape == "triangle":
            s = 2 / math.pi * math.asin(math.sin(phase))
        else:
            s = math.sin(phase)
        out.append(s * env * volume)
    return out


def noise(seconds, volume=0.3, smooth=0.0, seed=1):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, last = [], 0.0
    for env in envelope(n, release=seconds / 2):
        last = smooth * last + (1 - smooth) * rng.uniform(-1, 1)
        out.append(last * env * volume)
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def decay(samples, rate=8.0):
    return [s * math.exp(-rate * i / RATE) for i, s in enumerate(samples)]


def tremolo(samples, freq, depth=0.5):
    return [s * (1 - depth + depth * math.sin(2 * math.pi * freq * i / RATE)) for i, s in enumerate(samples)]


SOUNDS = {
    # the beep table
    "cursor": lambda: tone(1800, 0.04, 0.4),
    "cursor1": lambda: tone(1400, 0.05, 0.4),
    "planbeep": lambda: tone(660, 0.08, 0.4) + tone(990, 0.1, 0.4),
    "blip_1": lambda: tone(900, 0.06, 0.45, freq_end=1500),
    "boing": lambda: decay(tone(180, 0.45, 0.6, freq_end=420, shape="triangle"), 5),
    "next2": lambda: tone(880, 0.06, 0.4) + silence(0.02) + tone(1320, 0.07, 0.4),
    "plink": lambda: decay(mix(tone(2093, 0.25, 0.4), tone(4186, 0.25, 0.15)), 18),
    "werp": lambda: tone(300, 0.18, 0.4, shape="square", freq_end=900),
    "shrtbeep": lambda: tone(1000, 0.05, 0.4),
    "bleeps": lambda: sum((tone(f, 0.04, 0.35) + silence(0.015) for f in (1200, 1600, 1000, 1800)), []),
    "werb": lambda: tone(900, 0.18, 0.4, shape="square", freq_end=300),
    "star1": lambda: decay(mix(tone(1568, 0.4, 0.3), tone(2349, 0.4, 0.2), tone(3136, 0.4, 0.1)), 9),
    "enter": lambda: tone(523, 0.07, 0.4) + tone(784, 0.12, 0.4),
    # the table of other effects
    "servo": lambda: tremolo(tone(220, 0.35, 0.4, shape="square", freq_end=260), 40, 0.4),
    "sipdot": lambda: tone(2400, 0.03, 0.35, release=0.01),
    "sparkles": lambda: mix(*(decay(silence(0.05 * k) + tone(2000 + 350 * k, 0.15, 0.2), 20) for k in range(6))),
    "servo2": lambda: tremolo(tone(260, 0.35, 0.4, shape="square", freq_end=200), 45, 0.4),
    "zoom1": lambda: mix(tone(200, 0.35, 0.35, freq_end=1600), noise(0.35, 0.08, 0.6, seed=3)),
    "harp": lambda: mix(*(decay(silence(0.06 * k) + tone(f, 0.5, 0.2), 6) for k, f in enumerate((523, 659, 784, 1047)))),
    "stop": lambda: tone(440, 0.08, 0.45, shape="square") + silence(0.03) + tone(330, 0.14, 0.45, shape="square"),
    "next": lambda: tone(988, 0.05, 0.4) + tone(1319, 0.08, 0.4),
    "chops": lambda: sum((noise(0.05, 0.5, 0.3, seed=k) + silence(0.04) for k in range(4)), []),
    "whirbuz": lambda: tremolo(mix(tone(120, 0.45, 0.35, shape="square"), noise(0.45, 0.1, 0.8, seed=7)), 25, 0.6),
    "window_slide2": lambda: mix(noise(0.3, 0.4, 0.92, seed=11), tone(500, 0.3, 0.08, freq_end=250)),
}


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        write(os.path.join(out, name + ".wav"), make())
    print(f"{len(SOUNDS)} sounds in {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
