#!/usr/bin/env python3
"""Writes the small seed files of the GIF fuzz corpus (tests/fuzz/corpus/gif/),
each reaching a different part of the decoder; flash.gif is copied beside them."""

import os
import shutil
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(root, "tools", "artwork"))
import gifwriter  # noqa: E402


def screen(signature, width, height, table, background=0, resolution=8, sorted_table=False):
    size_field = (len(table) - 1).bit_length() - 1 if table else 0
    packed = (0x80 if table else 0) | ((resolution - 1) << 4) | (0x08 if sorted_table else 0) | size_field
    out = signature + struct.pack("<HHBBB", width, height, packed, background, 0)
    return out + b"".join(bytes(c) for c in table)


def frame(left, top, width, height, rows, code_size, local_table=None, interlaced=False):
    stored = rows
    if interlaced:
        order = [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(start, height, step)]
        stored = [rows[y] for y in order]
    indices = [i for row in stored for i in row]
    packed = 0
    if local_table:
        packed |= 0x80 | 0x20 | ((len(local_table) - 1).bit_length() - 1)
    if interlaced:
        packed |= 0x40
    out = b"\x2c" + struct.pack("<HHHHB", left, top, width, height, packed)
    if local_table:
        out += b"".join(bytes(c) for c in local_table)
    return out + bytes((code_size,)) + gifwriter.sub_blocks(gifwriter.lzw_encode(indices, code_size))


def noise(count, colours, seed):
    state, out = seed, []
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        out.append((state >> 16) % colours)
    return out


four = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
eight = [(i * 30, 255 - i * 30, i * 7) for i in range(8)]

seeds = {
    "tiny87a.gif": screen(b"GIF87a", 1, 1, four[:2]) + frame(0, 0, 1, 1, [[1]], 2) + gifwriter.TRAILER,
    "disposals.gif": screen(b"GIF89a", 4, 2, four)
    + gifwriter.loop_extension(3)
    + b"\x21\xfe" + gifwriter.sub_blocks(b"seed")
    + gifwriter.control_extension(1, 5) + frame(0, 0, 4, 2, [[0, 0, 0, 0], [0, 0, 0, 0]], 2)
    + gifwriter.control_extension(2, 3, transparent_index=3) + frame(1, 0, 2, 2, [[1, 3], [3, 1]], 2)
    + gifwriter.control_extension(3, 0, user_input=True) + frame(3, 1, 1, 1, [[2]], 2)
    + gifwriter.control_extension(0, 1) + frame(0, 0, 1, 1, [[3]], 2)
    + gifwriter.TRAILER,
    "interlaced_local.gif": screen(b"GIF89a", 8, 13, four, background=2, resolution=3, sorted_table=True)
    + frame(2, 1, 5, 11, [[(x + 3 * y) % 8 for x in range(5)] for y in range(11)], 3, eight, interlaced=True)
    + gifwriter.TRAILER,
    "extensions_no_trailer.gif": screen(b"GIF89a", 3, 3, [])
    + b"\x21\xff\x0bANIMEXTS1.0" + gifwriter.sub_blocks(struct.pack("<BH", 1, 2))
    + b"\x21\xff\x0bXMP DataXMP" + gifwriter.sub_blocks(b"<x/>")
    + gifwriter.control_extension(2, 7)
    + b"\x21\x01" + gifwriter.sub_blocks(bytes(12) + b"hi")
    + frame(0, 0, 3, 3, [[0, 1, 2], [3, 0, 1], [2, 3, 0]], 2, four),
    "full_table.gif": screen(b"GIF89a", 64, 64, [(i, i, i) for i in range(256)])
    + frame(0, 0, 64, 64, [noise(64, 256, y) for y in range(64)], 8)
    + gifwriter.TRAILER,
}

corpus = os.path.join(here, "corpus", "gif")
os.makedirs(corpus, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(corpus, name), "wb") as f:
        f.write(data)
shutil.copyfile(os.path.join(root, "resources", "flash.gif"), os.path.join(corpus, "flash.gif"))
print(f"{len(seeds) + 1} seeds in {corpus}")
