#!/usr/bin/env python3
# The level of a 16-bit PCM wave, window by window: "<start second> <dBFS>" a line,
# the channels' samples together; windows begin a step apart (a window's length unless
# given), so that a sound is not split between two. Usage:
# wave_levels.py <file.wav> [<window seconds> [<step seconds>]]
import array
import math
import struct
import sys

data = open(sys.argv[1], "rb").read()
window = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
hop = float(sys.argv[3]) if len(sys.argv) > 3 else window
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
frames = int(rate * window)
stride = max(1, int(rate * hop))
# The energy of each step's stretch once, and each window the sum of its stretches.
stretches = []
for start in range(0, len(samples) // channels, stride):
    part = samples[start * channels:(start + stride) * channels]
    stretches.append((len(part) // channels, sum(s * s for s in part)))
span = max(1, frames // stride)
for first in range(0, len(stretches) - span + 1):
    taken = stretches[first:first + span]
    count = sum(n for n, _ in taken)
    if count < span * stride:
        break
    energy = sum(e for _, e in taken) / (count * channels)
    print("%.2f %.1f" % (first * stride / rate, 10 * math.log10(energy / 1073741824 + 1e-12)))
