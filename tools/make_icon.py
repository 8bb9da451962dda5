#!/usr/bin/env python3
"""Draws the program icon: a white lightning bolt on a blue rounded square.

Writes an .ico with 16, 24, 32 and 48 px as 32-bit bitmaps (for Windows XP) and
256 px as PNG. Usage: make_icon.py OUT.ico
"""
import struct
import sys
import zlib

BOLT = [(0.58, 0.06), (0.22, 0.56), (0.47, 0.56), (0.38, 0.94), (0.80, 0.40), (0.54, 0.40), (0.66, 0.06)]


def inside_polygon(x, y, poly):
    hit = False
    j = len(poly) - 1
    for i, (xi, yi) in enumerate(poly):
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def inside_rounded_square(x, y, radius=0.2, margin=0.03):
    lo, hi = margin, 1 - margin
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def render(size, samples=4):
    """Rows of (r, g, b, a), top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    if inside_polygon(x, y, BOLT):
                        c = (255, 255, 255)
                    elif inside_rounded_square(x, y):
                        t = y
                        c = (int(20 + 20 * t), int(110 + 60 * (1 - t)), int(215 + 30 * (1 - t)))
                    else:
                        continue
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
                    acc[3] += 255
            n = samples * samples
            a = acc[3] / n
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(v / (acc[3] / 255)) for v in acc[:3]) + (int(a),))
        rows.append(row)
    return rows


def bmp_entry(size):
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pixels + mask


def png_entry(size):
    rows = render(size, samples=2)
    raw = b"".join(b"\x00" + b"".join(bytes(px) for px in row) for row in rows)

    return encode_png(size, size, raw)


def encode_png(width, height, raw_rgba_rows):
    """A PNG of RGBA rows, each row already led by its filter byte 0."""

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw_rgba_rows, 9)) + chunk(b"IEND", b""))


def main(out):
    images = [(s, bmp_entry(s)) for s in (16, 24, 32, 48)] + [(256, png_entry(256))]
    offset = 6 + 16 * len(images)
    directory = b""
    for size, data in images:
        dim = 0 if size == 256 else size
        directory += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + directory + b"".join(d for _, d in images))


if __name__ == "__main__":
    main(sys.argv[1])
