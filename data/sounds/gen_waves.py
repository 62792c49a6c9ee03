#!/usr/bin/env python3
"""Writes the editor's wave resources, one WAV file per line of tones.txt."""
import argparse
import math
import os
import struct
import sys

RATE = 22050


def tone(hertz, millis):
    count = RATE * millis // 1000
    ramp = RATE // 200  # 5 ms at each end, so that the tone does not click
    out = bytearray()
    for i in range(count):
        gain = 1.0
        if i < ramp:
            gain = i / ramp
        if count - i < ramp:
            gain = (count - i) / ramp
        out += struct.pack('<h', round(12000 * gain * math.sin(2 * math.pi * hertz * i / RATE)))
    return bytes(out)


def wav(samples):
    fmt = struct.pack('<HHIIHH', 1, 1, RATE, RATE * 2, 2, 16)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(samples)) + samples
    return b'RIFF' + struct.pack('<I', len(body)) + body


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--source', required=True)
    ap.add_argument('--out', required=True)
    a = ap.parse_args()
    for n, line in enumerate(open(a.source, encoding='utf-8'), 1):
        line = line.split('#', 1)[0].split()
        if not line:
            continue
        if len(line) != 3:
            sys.exit(f'{a.source}:{n}: want resource, hertz, milliseconds')
        resource, hertz, millis = (int(x) for x in line)
        if not (20 <= hertz <= 10000 and 1 <= millis <= 5000):
            sys.exit(f'{a.source}:{n}: tone out of range')
        path = os.path.join(a.out, f'wave{resource}.wav')
        with open(path + '.tmp', 'wb') as f:
            f.write(wav(tone(hertz, millis)))
        os.replace(path + '.tmp', path)


if __name__ == '__main__':
    main()
