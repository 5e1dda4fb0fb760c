#!/usr/bin/env python3
"""Writes the pictures of the comet, the meteor radiants and the tracked-object marker:

  sprites/CometISONMix2.512x128.2.alpha.centered.png  the comet: a head at the centre, its tail
                                                      along +x (to the right), light in alpha
  sprites/meteorIcon.heavy.1.128.png                  the radiant icon: six streaks leaving its centre
  sprites/teslaMan.256.a.png, teslaMan.256.b.png      the marker's two frames: a small car with a
                                                      driver, its lamp lit in one frame only; their
                                                      colour is premultiplied by alpha (black where
                                                      transparent), since the marker's light is
                                                      added to the sky whatever its alpha

Deterministic, standard library only:

    python3 tools/make_comet_art.py
"""
import math
import os

from make_gfx_fallback import png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "sprites")
SAMPLES = 3


def render(width, height, shade, premultiplied=False):
    """shade(u, v) -> (r, g, b, a) in 0..1 at pixel coordinates; supersampled. The colour is
    that of the covered part of a pixel, or with `premultiplied` that times the alpha."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    a = max(0.0, min(1.0, c[3]))
                    for k in range(3):
                        acc[k] += max(0.0, min(1.0, c[k])) * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if premultiplied:
                colour = [acc[k] / n for k in range(3)]
            elif alpha > 0:
                colour = [acc[k] / acc[3] for k in range(3)]
            else:
                colour = [0.0, 0.0, 0.0]
            row.append(tuple(int(round(255 * v)) for v in colour + [alpha]))
        rows.append(row)
    return rows


def comet(u, v):
    x, y = u - 256.0, v - 64.0
    r = math.hypot(x, y)
    head = math.exp(-(r / 2.2) ** 2) + 0.3 * math.exp(-(r / 6.0) ** 2)
    tail = 0.0
    if 0 < x < 250.0:
        t = x / 250.0                      # 0 at the head, 1 at the picture's edge
        width = 1.5 + 30.0 * t ** 0.8      # the tail widens away from the head
        core = math.exp(-(y / width) ** 2)
        fade = (1.0 - t) ** 1.6 * min(1.0, x / 3.0)
        tail = 0.75 * core * fade
        # a faint, straighter ion tail just above the dust tail
        tail += 0.25 * math.exp(-((y + 4.0 + 6.0 * t) / (2.0 + 4.0 * t)) ** 2) * (1.0 - t) ** 1.2
    a = min(1.0, head + tail)
    blue = tail / (head + tail + 1e-9)
    return (1.0 - 0.25 * blue, 1.0 - 0.1 * blue, 1.0, a)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy)), t


def meteor(u, v):
    """Streaks leaving the picture's centre (the radiant, where the icon is centred), each
    brightest at its far end."""
    a = 0.0
    for k in range(6):
        rad = math.radians(15.0 + 60.0 * k)
        ax, ay = 64.0 + 12.0 * math.cos(rad), 64.0 + 12.0 * math.sin(rad)
        bx, by = 64.0 + 58.0 * math.cos(rad), 64.0 + 58.0 * math.sin(rad)
        d, t = segment_distance(u, v, ax, ay, bx, by)
        width = 1.2 + 3.0 * t
        a = max(a, math.exp(-(d / width) ** 2) * (0.3 + 0.7 * t))
    a = max(a, math.exp(-(math.hypot(u - 64.0, v - 64.0) / 4.0) ** 2))
    return (1.0, 1.0, 1.0, a)


def marker(lamp):
    def shade(u, v):
        x, y = u - 128.0, v - 128.0
        # a ring around the mark
        ring = math.exp(-((math.hypot(x, y) - 110.0) / 3.0) ** 2) * 0.8
        # the car's body: a rounded slab, red
        body = 0.0
        if -80 <= x <= 80 and 10 <= y <= 40:
            body = 1.0
        elif -50 <= x <= 40 and -14 <= y < 10:
            body = 1.0 if (x - 40) ** 2 / 900.0 + (y - 10) ** 2 / 576.0 <= 1.0 or x < 10 else 0.0
        # wheels
        wheel = 0.0
        for cx in (-50.0, 50.0):
            if math.hypot(x - cx, y - 42.0) <= 16.0:
                wheel = 1.0
        # the driver: a white helmet above the seat
        helmet = 1.0 if math.hypot(x + 10.0, y + 30.0) <= 14.0 else 0.0
        light = math.exp(-(math.hypot(x - 86.0, y - 22.0) / (9.0 if lamp else 3.0)) ** 2) * (1.0 if lamp else 0.4)
        if helmet:
            return (1.0, 1.0, 1.0, 1.0)
        if wheel:
            return (0.15, 0.15, 0.18, 1.0)
        if body:
            return (0.85, 0.1, 0.12, 1.0)
        if light > 0.02:
            return (1.0, 1.0, 0.7, light)
        return (0.8, 0.9, 1.0, ring)
    return shade


def write(name, width, height, shade, premultiplied=False):
    with open(os.path.join(ROOT, name), "wb") as out:
        out.write(png(width, height, render(width, height, shade, premultiplied)))


def main():
    os.makedirs(ROOT, exist_ok=True)
    write("CometISONMix2.512x128.2.alpha.centered.png", 512, 128, comet)
    write("meteorIcon.heavy.1.128.png", 128, 128, meteor)
    write("teslaMan.256.a.png", 256, 256, marker(True), premultiplied=True)
    write("teslaMan.256.b.png", 256, 256, marker(False), premultiplied=True)


if __name__ == "__main__":
    main()
