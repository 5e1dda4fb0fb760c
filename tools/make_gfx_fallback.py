#!/usr/bin/env python3
"""Writes resources/gfx/devilKitty.png: the picture a textured quad shows when
it is made without an image. A 64 x 64 magenta and black checkerboard with a
white frame, so a missing picture is obvious on screen. Standard library only.

    python3 tools/make_gfx_fallback.py
"""
import os
import struct
import zlib

SIZE = 64


def pixel(x, y):
    if x in (0, SIZE - 1) or y in (0, SIZE - 1):
        return (255, 255, 255, 255)
    if ((x // 8) + (y // 8)) % 2 == 0:
        return (255, 0, 255, 255)
    return (0, 0, 0, 255)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "gfx")
    os.makedirs(root, exist_ok=True)
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(os.path.join(root, "devilKitty.png"), "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
