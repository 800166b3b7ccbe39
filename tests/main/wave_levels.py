#!/usr/bin/env python3
# The level of a 16-bit PCM wave, window by window: "<start second> <dBFS>" a line,
# the channels' samples together. Usage: wave_levels.py <file.wav> [<window seconds>]
import array
import math
import struct
import sys

data = open(sys.argv[1], "rb").read()
window = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
at, fmt, pcm = 12, None, b""
# A writer that never closed its file leaves the sizes unset: the data runs to the end.
while at + 8 <= len(data):
    chunk, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
    if chunk == b"fmt ":
        fmt = struct.unpack("<HHIIHH", data[at + 8:at + 24])
    elif chunk == b"data":
        pcm = data[at + 8:at + 8 + size] if 0 < size < len(data) else data[at + 8:]
        break
    at += 8 + size + (size & 1)
# The wave writer writes the extensible format (0xFFFE) around its PCM.
if not fmt or fmt[0] not in (1, 0xFFFE) or fmt[5] != 16:
    sys.exit("not a 16-bit PCM wave")
channels, rate = fmt[1], fmt[2]
samples = array.array("h")
samples.frombytes(pcm[:len(pcm) // 2 * 2])
step = int(rate * window) * channels
for start in range(0, len(samples) - step + 1, step):
    part = samples[start:start + step]
    energy = sum(s * s for s in part) / len(part)
    print("%.2f %.1f" % (start / channels / rate, 10 * math.log10(energy / 1073741824 + 1e-12)))
