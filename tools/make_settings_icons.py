#!/usr/bin/env python3
"""Generates the settings rows' icons in resources/settings: the chevron
accessory (white on clear, tinted where it is shown) and the star size and
star texture segment images (a dot in four sizes, an orange-centred star, a
six-spiked star, a red halo and a soft yellow glow). Deterministic: the same
script writes the same bytes.

    python3 tools/make_settings_icons.py [resources/settings]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_interface_art import coverage, png  # noqa: E402


def chevron(size):
    """A right-pointing chevron of two strokes meeting at the right."""
    width = size / 9
    tip = (size * 0.68, size / 2)
    ends = [(size * 0.36, size * 0.2), (size * 0.36, size * 0.8)]

    def segment_distance(px, py, a, b):
        ax, ay = a
        bx, by = b
        t = max(0.0, min(1.0, ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        return math.hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay)))

    def pixel(x, y):
        d = min(segment_distance(x + 0.5, y + 0.5, e, tip) for e in ends)
        return (255, 255, 255, coverage(d, width / 2))
    return pixel


def radial(size, profile, colour):
    """A round picture whose alpha at distance r (0 centre, 1 rim) is profile(r)."""
    def pixel(x, y):
        c = size / 2
        r = math.hypot(x + 0.5 - c, y + 0.5 - c) / c
        return (*colour, 255 * max(0.0, min(1.0, profile(r))))
    return pixel


def dot(radius):
    return lambda r: max(0.0, min(1.0, (radius - r) * 12 + 0.5))


def orange_centre(size):
    inner = radial(size, dot(0.28), (255, 170, 60))
    outer = radial(size, lambda r: max(0.0, 1 - r) ** 2, (255, 240, 220))

    def pixel(x, y):
        a, b = inner(x, y), outer(x, y)
        if a[3] >= 128:
            return a
        return b
    return pixel


def spikes(size, count=6):
    def pixel(x, y):
        c = size / 2
        dx, dy = x + 0.5 - c, y + 0.5 - c
        r = math.hypot(dx, dy) / c
        angle = math.atan2(dy, dx)
        spoke = abs(math.sin(angle * count / 2))
        a = max(dot(0.22)(r), max(0.0, 1 - r) * max(0.0, 1 - spoke * 6))
        return (255, 255, 255, 255 * min(1.0, a))
    return pixel


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "settings")
    os.makedirs(out, exist_ok=True)
    s = 24
    images = {
        "chevron-accessory.png": (s, chevron(s)),
        "small_dot_icon.png": (s, radial(s, dot(0.18), (255, 255, 255))),
        "medium_dot_icon.png": (s, radial(s, dot(0.34), (255, 255, 255))),
        "large_dot_icon.png": (s, radial(s, dot(0.55), (255, 255, 255))),
        "really_large_dot_icon.png": (s, radial(s, dot(0.8), (255, 255, 255))),
        "starCenter.orange_icon.png": (s, orange_centre(s)),
        "hexaSpike.3.button.png": (s, spikes(s)),
        "halo_red_icon.png": (s, radial(s, lambda r: dot(0.25)(r) + 0.8 * max(0.0, 1 - abs(r - 0.7) * 5), (255, 90, 80))),
        "fuzzy_new_yellow_icon.png": (s, radial(s, lambda r: max(0.0, 1 - r) ** 1.5, (255, 235, 120))),
    }
    for name, (size, pixel) in sorted(images.items()):
        png(os.path.join(out, name), size, size, pixel)


if __name__ == "__main__":
    main()
