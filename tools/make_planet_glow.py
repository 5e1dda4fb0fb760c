#!/usr/bin/env python3
"""Writes resources/sprites/planetGlow.32.png, the point sprite of the solar-system bodies: a round
glow whose colour and alpha both carry the light (the sprite is added to the sky, tinted by the
body's colour), bright at the centre and gone at the rim.

Deterministic, standard library only:

    python3 tools/make_planet_glow.py
"""
import math
import os

from make_gfx_fallback import png

SIZE = 32
SAMPLES = 4


def light(r):
    core = math.exp(-(r / 0.22) ** 2)
    halo = 0.35 * math.exp(-(r / 0.55) ** 2)
    return max(0.0, min(1.0, core + halo) * (1.0 - r * r))


def main():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            total = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = (x + (sx + 0.5) / SAMPLES) / SIZE * 2 - 1
                    v = (y + (sy + 0.5) / SAMPLES) / SIZE * 2 - 1
                    r = math.hypot(u, v)
                    total += light(r) if r < 1 else 0.0
            value = int(round(255 * total / (SAMPLES * SAMPLES)))
            row.append((value, value, value, value))
        rows.append(row)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "sprites")
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "planetGlow.32.png"), "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
