"""Draws the program's icon, a small camera, as a 16 x 16 icon in 16 colours.

Run: python3 tools/icon/make_icon.py resources/fotoscatto.ico
"""
import struct
import sys

# The standard 16-colour palette, as (B, G, R).
PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128), (128, 128, 0),
    (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255), (255, 0, 0),
    (255, 0, 255), (255, 255, 0), (255, 255, 255),
]

# One character a pixel: . transparent, k black, g grey, s silver, w white, b blue, c cyan, y yellow.
ART = [
    "................",
    "..........yy....",
    "...kkk...yyyy...",
    ".kkkkkkkkkkkkkk.",
    "kssssssssssswwsk",
    "ksgggkkkkkggggsk",
    "ksggkbbbbbkgggsk",
    "ksgkbbccbbbkggsk",
    "ksgkbcwcbbbkggsk",
    "ksgkbbccbbbkggsk",
    "ksgkbbbbbbbkggsk",
    "ksggkbbbbbkgggsk",
    "ksgggkkkkkggggsk",
    "kssssssssssssssk",
    ".kkkkkkkkkkkkkk.",
    "................",
]
INDEX = {"k": 0, "g": 8, "s": 7, "w": 15, "b": 1, "c": 11, "y": 14, ".": 0}


def build():
    width = height = 16
    xor_rows = []
    and_rows = []
    for row in reversed(ART):  # bottom-up
        nibbles = [INDEX[ch] for ch in row]
        xor_rows.append(bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, width, 2)))
        bits = 0
        for ch in row:
            bits = (bits << 1) | (1 if ch == "." else 0)
        and_rows.append(struct.pack(">H", bits) + b"\0\0")  # rows padded to 4 bytes
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (b, g, r) in PALETTE)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 22)
    return directory + image


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(build())
