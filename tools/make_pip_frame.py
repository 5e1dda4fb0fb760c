#!/usr/bin/env python3
"""Writes resources/gfx/PIPFrame.glass.png, the frame laid over the picture-in-picture: a square
pane of smoked glass around a clear window. The rim is a bevel (lit from the upper left, shaded to
the lower right) with a thin dark line where it meets the window and a soft gloss along its top;
the window itself is fully transparent, so the picture shows through unchanged.

Deterministic, standard library only:

    python3 tools/make_pip_frame.py
"""
import math
import os

from make_gfx_fallback import png

SIZE = 256
RIM = 20          # width of the glass rim, pixels
SAMPLES = 3       # supersampling per axis for smooth corners
CORNER = 28.0     # outer corner radius


def inside_rounded(u, v, lo, hi, radius):
    """Whether (u, v) lies in the square [lo, hi]^2 with rounded corners."""
    cx = min(max(u, lo + radius), hi - radius)
    cy = min(max(v, lo + radius), hi - radius)
    return (u - cx) ** 2 + (v - cy) ** 2 <= radius * radius


def glass(u, v):
    """Straight RGBA (0..1) of the frame at pixel-space point (u, v)."""
    if not inside_rounded(u, v, 0.0, SIZE, CORNER):
        return (0.0, 0.0, 0.0, 0.0)
    edge = min(u, v, SIZE - u, SIZE - v)  # distance from the outer edge
    if edge >= RIM:
        return (0.0, 0.0, 0.0, 0.0)       # the clear window
    t = edge / RIM                        # 0 outer edge .. 1 inner edge
    # Bevel: the rim's side facing the upper left catches the light.
    light = 0.5 + 0.5 * math.cos(math.pi * t)
    facing = 1.0 if (u + v) < SIZE else -1.0
    shade = 0.55 + 0.35 * light * facing
    gloss = 0.25 * math.exp(-((v - RIM * 0.4) / (RIM * 0.5)) ** 2)
    value = min(1.0, shade + gloss)
    r, g, b = 0.70 * value, 0.80 * value, 0.92 * value
    alpha = 0.55 + 0.35 * (1.0 - t)
    if t > 0.85:                          # the dark line around the window
        r, g, b, alpha = 0.05, 0.06, 0.08, 0.9
    return (r, g, b, alpha)


def main():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = glass(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            if a <= 0:
                row.append((0, 0, 0, 0))
                continue
            row.append(tuple(int(round(255 * min(1.0, c / n / a))) for c in acc[:3]) + (int(round(255 * a)),))
        rows.append(row)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "gfx")
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "PIPFrame.glass.png"), "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
