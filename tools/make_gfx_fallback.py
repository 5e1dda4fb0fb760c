#!/usr/bin/env python3
"""Writes resources/gfx/devilKitty.png: the picture a textured quad shows when
it is made without an image. A 64 x 64 magenta and black checkerboard with a
white frame, so a missing picture is obvious on screen. Also the test
harness's two test pictures: "VerticalImage.jpg" (a bright vertical bar,
64 x 256 grey JPEG, for the sprite test) and "testTint.png" (a white ring
and disc on clear, 64 x 64, for the tint test). Standard library only.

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


# A baseline grey JPEG whose 8 x 8 blocks are each of one value: every block
# is its DC coefficient alone (quantiser 1), so no DCT is needed.
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]  # the standard luminance DC table


def dc_codes():
    codes, code, k = {}, 0, 0
    for length, count in enumerate(DC_BITS, start=1):
        for _ in range(count):
            codes[k] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def jpeg_of_blocks(blocks, width, height):
    """blocks[row][col]: the grey value (0..255) of each 8 x 8 block."""
    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    out = b"\xff\xd8"
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, b"\x00" + bytes([1] * 64))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    out += segment(0xC4, b"\x00" + bytes(DC_BITS) + bytes(range(12)))
    out += segment(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\x00")  # AC: end of block only, code "0"
    out += segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    codes = dc_codes()
    bits = []

    def put(value, length):
        bits.extend((value >> (length - 1 - i)) & 1 for i in range(length))

    previous = 0
    for row in blocks:
        for value in row:
            dc = 8 * (value - 128)
            diff, previous = dc - previous, dc
            size = abs(diff).bit_length()
            put(*codes[size])
            if size:
                put(diff if diff > 0 else (diff - 1) & ((1 << size) - 1), size)
            put(0, 1)  # end of block
    bits.extend([1] * (-len(bits) % 8))
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    return out + bytes(data) + b"\xff\xd9"


def vertical_image():
    width, height = 64, 256
    blocks = []
    for by in range(height // 8):
        fade = 1 - abs(by + 0.5 - height / 16) / (height / 16)
        blocks.append([int(255 * fade) if 3 <= bx <= 4 else int(40 * fade) for bx in range(width // 8)])
    return jpeg_of_blocks(blocks, width, height)


def tint_pixel(x, y):
    d = ((x - 31.5) ** 2 + (y - 31.5) ** 2) ** 0.5
    return (255, 255, 255, 255) if d < 12 or 20 <= d < 28 else (0, 0, 0, 0)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "gfx")
    os.makedirs(root, exist_ok=True)
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(os.path.join(root, "devilKitty.png"), "wb") as out:
        out.write(png(SIZE, SIZE, rows))
    with open(os.path.join(root, "VerticalImage.jpg"), "wb") as out:
        out.write(vertical_image())
    with open(os.path.join(root, "testTint.png"), "wb") as out:
        out.write(png(SIZE, SIZE, [[tint_pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]))


if __name__ == "__main__":
    main()
