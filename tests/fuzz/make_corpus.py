#!/usr/bin/env python3
"""Writes the seed corpus shared by the fuzz targets to corpus/ beside this script.

Each seed is the 3-byte header of tests/fuzz/input.h (start offset, 16-bit split point) and its
data. The bytes come from a fixed generator, so every run writes the same files; the directory
is emptied first, so it holds exactly what this script makes.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
MASK = (1 << 64) - 1


class SplitMix64:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def bytes(self, n):
        out = bytearray()
        while len(out) < n:
            out += self.next().to_bytes(8, "little")
        return bytes(out[:n])


rng = SplitMix64(0x6861736862656E63)
seeds = {}


def seed(length, offset, kind="rand", split=None):
    if kind == "rand":
        data = rng.bytes(length)
    elif kind == "zero":
        data = bytes(length)
    else:  # bytes of 0x80 and up: the 32-bit CityHash reads short inputs as signed
        data = b"\xff" * length
    if split is None:
        split = rng.next() & 0xFFFF
    header = bytes([offset, split & 0xFF, split >> 8])
    seeds["len%05d-off%02d-%s" % (length, offset, kind)] = header + data


# Every length up to 64 (CRC tails, all short CityHash paths), offsets going round.
for n in range(65):
    seed(n, n % 16)
# Around the 4- and 8-byte steps of crc32cfast, at more alignments.
for n in (3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33):
    for off in (1, 3, 4, 7, 13):
        if off != n % 16:
            seed(n, off)
# CityHash: one and several 20-byte (32-bit) and 64-byte (64-bit) blocks.
for n in (65, 84, 85, 104, 105, 127, 128, 129, 200):
    seed(n, (n * 5) % 16)
for n in (1, 2, 3, 4, 5):
    seed(n, n, "ff")
# The program's own buffers: zero-filled and 16-aligned, up to 51,200 bytes.
for n in (1, 24, 1024):
    seed(n, 0, "zero")
for off in (0, 5, 11):
    seed(1024, off)
seed(51200, 7, split=25601)
seed(51200, 0, "zero", split=51199)

os.makedirs(CORPUS, exist_ok=True)
for name in os.listdir(CORPUS):
    os.remove(os.path.join(CORPUS, name))
for name, content in sorted(seeds.items()):
    with open(os.path.join(CORPUS, name), "wb") as f:
        f.write(content)
print("%d seeds, %d bytes in %s" % (len(seeds), sum(map(len, seeds.values())), CORPUS))
