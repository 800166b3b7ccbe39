#!/usr/bin/env python3
# A 32-bit TGA to a DDS as image tools write one: a single A8R8G8B8 level with no
# mip count, or a DXT5 chain of that many levels with its count.
# Usage: tga_to_dds.py <tga> <dds> <levels>
import struct, sys

def read_tga(path):
    d = open(path, 'rb').read()
    w, h = struct.unpack('<HH', d[12:16])
    top = d[17] & 0x20
    px = d[18 + d[0]:]
    rows = [px[y * w * 4:(y + 1) * w * 4] for y in range(h)]
    if not top:
        rows.reverse()
    return w, h, [[tuple(r[x * 4:x * 4 + 4]) for x in range(w)] for r in rows]  # b, g, r, a

def half(img):
    h, w = len(img), len(img[0])
    return [[tuple(sum(img[2 * y + j][2 * x + i][c] for j in (0, 1) for i in (0, 1)) // 4 for c in range(4))
             for x in range(max(1, w // 2))] for y in range(max(1, h // 2))]

def rgb565(p):
    return ((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3)

def expand(c):
    r, g, b = (c >> 11) & 31, (c >> 5) & 63, c & 31
    return ((b << 3) | (b >> 2), (g << 2) | (g >> 4), (r << 3) | (r >> 2))

def dxt5(img):
    h, w = len(img), len(img[0])
    out = b''
    for by in range(0, max(h, 4), 4):
        for bx in range(0, max(w, 4), 4):
            block = [img[min(by + j, h - 1)][min(bx + i, w - 1)] for j in range(4) for i in range(4)]
            lum = lambda p: p[0] + 2 * p[1] + p[2]
            c0, c1 = rgb565(max(block, key=lum)), rgb565(min(block, key=lum))
            if c0 < c1:
                c0, c1 = c1, c0
            e0, e1 = expand(c0), expand(c1)
            palette = [e0, e1, tuple((2 * a + b) // 3 for a, b in zip(e0, e1)), tuple((a + 2 * b) // 3 for a, b in zip(e0, e1))]
            bits = 0
            for k, p in enumerate(block):
                best = min(range(4), key=lambda n: sum((p[c] - palette[n][c]) ** 2 for c in range(3)))
                bits |= (best if c0 != c1 else 0) << (2 * k)
            out += bytes((255, 255)) + bytes(6) + struct.pack('<HHI', c0, c1, bits)
    return out

src, dst, levels = sys.argv[1], sys.argv[2], int(sys.argv[3])
w, h, img = read_tga(src)
if levels == 1:
    data = b''.join(bytes(p) for row in img for p in row)
    pf = struct.pack('<II4sI4I', 32, 0x41, b'\0\0\0\0', 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    flags, caps = 0x100F, 0x1000
    count = 0
else:
    data = b''
    for _ in range(levels):
        data += dxt5(img)
        img = half(img)
    pf = struct.pack('<II4sI4I', 32, 0x4, b'DXT5', 0, 0, 0, 0, 0)
    flags, caps = 0x81007 | 0x20000, 0x401008
    count = levels
header = b'DDS ' + struct.pack('<7I', 124, flags, h, w, 0, 0, count) + bytes(44) + pf + struct.pack('<4I', caps, 0, 0, 0) + bytes(4)
open(dst, 'wb').write(header + data)
