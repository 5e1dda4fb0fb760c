#!/usr/bin/env python3
"""Generates the interface art in resources/images: flat and gradient fills,
fine noise, an etched separator line, check marks, a plain landscape
placeholder, and the template images of the pick cursors (white on clear,
tinted where they are shown). Deterministic: the same script writes the same bytes.

    python3 tools/make_interface_art.py [resources/images]
"""
import os
import random
import struct
import sys
import zlib


def png(path, width, height, pixel):
    """Writes an RGBA PNG; pixel(x, y) answers (r, g, b, a) in 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def flat(rgb):
    return lambda x, y: (*rgb, 255)


def vertical_gradient(top, bottom, height):
    def pixel(x, y):
        t = y / max(1, height - 1)
        return tuple(a + (b - a) * t for a, b in zip(top, bottom)) + (255,)
    return pixel


def horizontal_gradient(left, right, width):
    def pixel(x, y):
        t = x / max(1, width - 1)
        return tuple(a + (b - a) * t for a, b in zip(left, right)) + (255,)
    return pixel


def noise(base, amount, seed, etched=False, height=64):
    rng = random.Random(seed)
    table = [[rng.uniform(-amount, amount) for _ in range(64)] for _ in range(height)]

    def pixel(x, y):
        n = table[y % height][x % 64]
        r, g, b = (c + n for c in base)
        if etched and y == height - 2:
            r, g, b = (c * 0.55 for c in (r, g, b))
        if etched and y == height - 1:
            r, g, b = (min(255, c * 1.35 + 12) for c in (r, g, b))
        return (r, g, b, 255)
    return pixel


def squares(base, dot):
    def pixel(x, y):
        return (*(dot if (x % 4 == 0 and y % 4 == 0) else base), 255)
    return pixel


def check(rgb):
    def pixel(x, y):
        # A tick from (5, 12) down to (9, 17), then up to (18, 6).
        on = False
        if 5 <= x <= 9 and abs((y - 12) - (x - 5) * 5 / 4) <= 1.3:
            on = True
        if 9 <= x <= 18 and abs((y - 17) + (x - 9) * 11 / 9) <= 1.3:
            on = True
        return (*rgb, 255 if on else 0)
    return pixel


def landscape(width, height):
    rng = random.Random(7)
    ridge = []
    level = height * 0.62
    for x in range(width):
        level += rng.uniform(-1.2, 1.2)
        level = max(height * 0.5, min(height * 0.75, level))
        ridge.append(level)

    def pixel(x, y):
        if y < ridge[x]:
            return (0, 0, 0, 0)
        shade = 18 + 10 * (y - ridge[x]) / height
        return (shade * 0.8, shade, shade * 0.7, 255)
    return pixel


def coverage(distance, half_width):
    """Alpha 0..255 of a stroke: full inside half_width, a one-pixel soft edge."""
    return 255 * max(0.0, min(1.0, half_width + 0.5 - distance))


def rounded_box_distance(x, y, size, inset, radius):
    """Distance from a pixel centre to the outline of a rounded square."""
    cx = cy = size / 2
    half = size / 2 - inset
    px, py = abs(x + 0.5 - cx), abs(y + 0.5 - cy)
    qx, qy = px - (half - radius), py - (half - radius)
    outside = (max(qx, 0) ** 2 + max(qy, 0) ** 2) ** 0.5 + min(max(qx, qy), 0)
    return abs(outside - radius)


def rounded_box(size, cross=False, stem=False):
    """A rounded square outline; with cross, hair lines from the sides to the
    middle; with stem, a short line below it (the lifted fine cursor)."""
    width = size / 16
    box = size * 0.75 if stem else size

    def pixel(x, y):
        a = coverage(rounded_box_distance(x, y if not stem else y, box, width, size / 5), width / 2) if x < box and y < box else 0
        if cross:
            c = size / 2
            gap = size / 6
            if abs(x + 0.5 - c) <= width / 2 and (y < c - gap or y >= c + gap):
                a = max(a, 255 * 0.8)
            if abs(y + 0.5 - c) <= width / 2 and (x < c - gap or x >= c + gap):
                a = max(a, 255 * 0.8)
        if stem and y >= box and abs(x + 0.5 - box / 2) <= width / 2:
            a = 255
        return (255, 255, 255, a)
    return pixel


def ring(size, thickness):
    def pixel(x, y):
        c = size / 2
        d = ((x + 0.5 - c) ** 2 + (y + 0.5 - c) ** 2) ** 0.5
        return (255, 255, 255, coverage(abs(d - (c - thickness)), thickness / 2))
    return pixel


def gray_cross(size):
    def pixel(x, y):
        c = size / 2
        on = abs(x + 0.5 - c) <= 1 or abs(y + 0.5 - c) <= 1
        return (160, 160, 160, 255 if on else 0)
    return pixel


def open_crosshair(size):
    """White hair lines from the sides toward the middle, open around it, and
    a thin ring: a marker that leaves its target visible."""
    def pixel(x, y):
        c = size / 2
        px, py = x + 0.5 - c, y + 0.5 - c
        d = (px * px + py * py) ** 0.5
        a = 0
        if abs(px) <= 1 and abs(py) >= size / 5:
            a = 255
        if abs(py) <= 1 and abs(px) >= size / 5:
            a = 255
        return (255, 255, 255, max(a, coverage(abs(d - size * 0.3), 0.75)))
    return pixel


def status_dot(size, rgb):
    """A filled disc with a darker rim: the telescope array's state."""
    def pixel(x, y):
        c = size / 2
        d = ((x + 0.5 - c) ** 2 + (y + 0.5 - c) ** 2) ** 0.5
        inside = coverage(d, c - 2)
        rim = d > c - 5
        shade = 0.6 if rim else 1.0
        return (*(v * shade for v in rgb), inside)
    return pixel


def observatory(size, state):
    """An observatory: a dome on a drum, white on clear. "outline": the
    outlines only (closed, offline); "closed": filled, the shutter a thin
    line; "opened": filled, the shutter open as a gap with the telescope's
    tube showing in it. Four samples a pixel."""
    cx, base, drum_top = size / 2, size * 0.86, size * 0.56
    dome_r, drum_half = size * 0.34, size * 0.34
    stroke = size / 24

    def covered(px, py):
        in_drum = abs(px - cx) <= drum_half and drum_top <= py <= base
        d = ((px - cx) ** 2 + (py - drum_top) ** 2) ** 0.5
        in_dome = d <= dome_r and py <= drum_top
        if state == "outline":
            edge_drum = in_drum and (abs(px - cx) >= drum_half - stroke or py >= base - stroke or py <= drum_top + stroke)
            edge_dome = in_dome and d >= dome_r - stroke
            door = abs(px - cx) <= size * 0.07 and base - size * 0.16 <= py <= base and abs(abs(px - cx) - size * 0.07) <= stroke / 2 + 0.5
            return edge_drum or edge_dome or door
        slit = abs(px - cx) <= (size * 0.06 if state == "opened" else stroke / 3) and py <= drum_top - stroke
        if state == "opened":
            # The tube leans out of the open shutter.
            t = (px - cx) * 0.55 + (drum_top - size * 0.08 - py) * 0.83
            n = abs((px - cx) * 0.83 - (drum_top - size * 0.08 - py) * 0.55)
            if 0 <= t <= size * 0.42 and n <= size * 0.045:
                return True
        return (in_dome and not slit) or in_drum

    def pixel(x, y):
        n = sum(covered(x + (i + 0.5) / 2, y + (j + 0.5) / 2) for i in range(2) for j in range(2))
        return (255, 255, 255, 255 * n / 4)
    return pixel


def solid_star(size):
    import math
    points = []
    for k in range(10):
        r = size * (0.48 if k % 2 == 0 else 0.2)
        t = -math.pi / 2 + k * math.pi / 5
        points.append((size / 2 + r * math.cos(t), size / 2 + r * math.sin(t)))

    def inside(px, py):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            (xi, yi), (xj, yj) = points[i], points[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    def pixel(x, y):
        n = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        return (255, 255, 255, 255 * n / 16)
    return pixel


def chevron(rgb, size, down=False):
    """An open arrow head pointing right (or down), one stroke of 2.4 pixels."""
    half = size / 2

    def pixel(x, y):
        px, py = (y, x) if down else (x, y)
        # The two arms meet at (0.62 size, half) and open towards x = 0.38 size.
        tip, back = size * 0.62, size * 0.38
        dy = abs(py + 0.5 - half)
        if not (back - 1 <= px + 0.5 <= tip + 1) or dy > size * 0.3:
            return (*rgb, 0)
        along = tip - (px + 0.5)
        a = coverage(abs(along - dy) / 1.41, 1.2)
        return (*rgb, a)
    return pixel


def disclosure(rgb, size):
    """A ring with a small "i" in it."""
    c = size / 2

    def pixel(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        r = (dx * dx + dy * dy) ** 0.5
        a = coverage(abs(r - size * 0.38), 1.0)
        if abs(dx) <= 1.1 and (-size * 0.05 <= dy <= size * 0.22 or abs(dy + size * 0.16) <= 1.1):
            a = 255
        return (*rgb, a)
    return pixel


def cell_background(width, height):
    """The list rows' background: a dark blue fall with a lighter top line."""
    def pixel(x, y):
        if y == 0:
            return (70, 104, 146, 255)
        t = y / (height - 1)
        return (24 + 10 * (1 - t), 40 + 14 * (1 - t), 66 + 18 * (1 - t), 255)
    return pixel


def triangle_arrow(rgb, width, height):
    """A solid arrow head pointing right, filling the picture's height."""

    def pixel(x, y):
        n = 0
        for i in range(4):
            for j in range(4):
                px, py = (x + (i + 0.5) / 4) / width, (y + (j + 0.5) / 4) / height
                n += abs(py - 0.5) <= 0.5 * (1 - px)
        return (*rgb, 255 * n / 16)
    return pixel


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "images")
    os.makedirs(out, exist_ok=True)
    blue, red, black = (40, 70, 110), (110, 12, 12), (16, 16, 18)
    art = {
        "blue_flat.png": (32, 32, flat((52, 88, 128))),
        # Night vision's bars: a red-black their full-red titles read on at 4.5:1.
        "red_flat.png": (32, 32, flat((26, 0, 0))),
        "blue_gradient3.png": (32, 44, vertical_gradient((92, 138, 180), (30, 60, 98), 44)),
        "norm_seg_button_center_red2.png": (32, 44, vertical_gradient((150, 20, 20), (70, 0, 0), 44)),
        "check-accessory-blue.png": (24, 24, check((93, 193, 228))),
        "check-accessory-red.png": (24, 24, check((200, 0, 0))),
        "background_blue_horiziontal_right.png": (256, 8, horizontal_gradient((18, 36, 60), (52, 88, 128), 256)),
        "background_blue_vertical.png": (8, 256, vertical_gradient((52, 88, 128), (14, 28, 48), 256)),
        "background_red_horiziontal_right.png": (256, 8, horizontal_gradient((40, 0, 0), (110, 8, 8), 256)),
        "background_blue_vertical_repeat.png": (8, 64, vertical_gradient((90, 6, 6), (40, 0, 0), 64)),
        "background_little_squares.png": (16, 16, squares((22, 30, 42), (44, 58, 78))),
        "blueNoise_1.png": (64, 64, noise(blue, 7, 1)),
        "blackNoise_1.png": (64, 64, noise(black, 5, 2)),
        "redNoise_1.png": (64, 64, noise(red, 7, 3)),
        "blueNoiseWithEtchedLine_1.png": (64, 44, noise(blue, 7, 4, etched=True, height=44)),
        "blackNoiseWithEtchedLine_1.png": (64, 44, noise(black, 5, 5, etched=True, height=44)),
        "redNoiseWithEtchedLine_1.png": (64, 44, noise(red, 7, 6, etched=True, height=44)),
        # Placeholder until the landscapes are drawn: a dark hill line.
        "lick_observatory_1024x512.png": (1024, 512, landscape(1024, 512)),
        # Pick cursors and small template images.
        "pickCursor.roundedBox.128.png": (128, 128, rounded_box(128)),
        "pickCursor.roundedBoxWithXHair.128.png": (128, 128, rounded_box(128, cross=True)),
        "pickTrackingCursor.png": (32, 32, ring(32, 3)),
        "elevatedPickCursor.roundedBox.png": (64, 64, rounded_box(64, stem=True)),
        "crosshair_gray.png": (32, 32, gray_cross(32)),
        "crosshair.white.32.png": (32, 32, open_crosshair(32)),
        "ATAStatusGreen.48x48.png": (48, 48, status_dot(48, (60, 190, 80))),
        "ATAStatusYellow.48x48.png": (48, 48, status_dot(48, (230, 200, 40))),
        "ATAStatusGray.48x48.png": (48, 48, status_dot(48, (140, 140, 140))),
        "ATAStatusRed.48x48.png": (48, 48, status_dot(48, (210, 50, 40))),
        "favoritesSolid.png": (64, 64, solid_star(64)),
        # The observatory panel's telescope buttons (tinted by state).
        "ObservatoryOutline.white.64x64.png": (64, 64, observatory(64, "outline")),
        "ObservatoryClosed.white.64x64.png": (64, 64, observatory(64, "closed")),
        "ObservatoryOpened.white.64x64.png": (64, 64, observatory(64, "opened")),
        "emptyImage.png": (1, 1, lambda x, y: (0, 0, 0, 0)),
        # The object lists' rows.
        "AccordianArrow.right.24x24.png": (24, 24, chevron((255, 255, 255), 24)),
        "AccordianArrow.down.24x24.png": (24, 24, chevron((255, 255, 255), 24, down=True)),
        "icon_just_the_check.24x24.png": (24, 24, check((255, 255, 255))),
        "solidBackgroundWithCellGraphic.blue.135x100.png": (135, 100, cell_background(135, 100)),
        "detail_disclosure_red.png": (32, 32, disclosure((200, 0, 0), 32)),
        " .png": (32, 32, disclosure((93, 193, 228), 32)),
        "chevron-accessory-red.png": (32, 32, chevron((200, 0, 0), 32)),
        "chevron-accessory-blue.png": (32, 32, chevron((93, 193, 228), 32)),
        # The news ticker's separator.
        "purpleArrow.png": (12, 24, triangle_arrow((150, 90, 220), 12, 24)),
    }
    for name, (w, h, pixel) in sorted(art.items()):
        png(os.path.join(out, name), w, h, pixel)


if __name__ == "__main__":
    main()
