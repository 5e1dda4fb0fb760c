#!/usr/bin/env python3
"""Writes the five star sprites into resources/sprites/: white pictures whose alpha is the light
of one star, one per star render model (the star program tints them with the star's colour).

  mediumDot.128.png       0  a round dot with a soft rim
  starCenter.bw.64.png    1  a bright core with a glow
  hexaSpike.3.png         2  a core with six thin spikes
  multiSpikey.bw.64.png   3  a core with four long and four short spikes
  fuzzyStar.64.png        4  a wide soft glow

Deterministic, standard library only:

    python3 tools/make_star_sprites.py
"""
import math
import os

from make_gfx_fallback import png


def dot(r):
    return max(0.0, min(1.0, (0.92 - r) / 0.12)) * (1.0 - 0.25 * r * r)


def center(r):
    return min(1.0, 1.2 * math.exp(-(r / 0.3) ** 2) + 0.45 * math.exp(-(r / 0.6) ** 2) * (1 - r))


def spikes(count, length, width):
    def profile(r, angle):
        core = math.exp(-(r / 0.16) ** 2) + 0.35 * math.exp(-(r / 0.35) ** 2)
        arms = 0.0
        for k in range(count):
            a = angle - 2 * math.pi * k / count
            along = r * math.cos(a)
            across = abs(r * math.sin(a))
            if along > 0:
                arms = max(arms, math.exp(-(across / width) ** 2) * max(0.0, 1 - along / length))
        return min(1.0, core + 0.8 * arms) * max(0.0, min(1.0, (1.0 - r) / 0.08))
    return profile


def multi(r, angle):
    long_arms = spikes(4, 1.0, 0.035)(r, angle)
    short_arms = spikes(4, 0.55, 0.03)(r, angle + math.pi / 4)
    return max(long_arms, short_arms)


def fuzzy(r):
    return max(0.0, math.exp(-(r / 0.42) ** 2) - math.exp(-(1 / 0.42) ** 2))


SPRITES = [
    ("mediumDot.128.png", 128, lambda r, a: dot(r)),
    ("starCenter.bw.64.png", 64, lambda r, a: center(r)),
    ("hexaSpike.3.png", 64, spikes(6, 1.0, 0.04)),
    ("multiSpikey.bw.64.png", 64, multi),
    ("fuzzyStar.64.png", 64, lambda r, a: fuzzy(r)),
]


def render(size, profile, samples=4):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            total = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / size * 2 - 1
                    v = (y + (sy + 0.5) / samples) / size * 2 - 1
                    r = math.hypot(u, v)
                    total += profile(r, math.atan2(v, u)) if r < 1 else 0.0
            alpha = int(round(255 * total / (samples * samples)))
            row.append((255, 255, 255, alpha))
        rows.append(row)
    return rows


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "sprites")
    os.makedirs(root, exist_ok=True)
    for name, size, profile in SPRITES:
        with open(os.path.join(root, name), "wb") as out:
            out.write(png(size, size, render(size, profile)))


if __name__ == "__main__":
    main()
