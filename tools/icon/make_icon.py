"""Draws the program's icon, a small camera, as resources/fotoscatto.ico.

The icon holds a 16 x 16 picture in 16 colours, for whatever asks for one, and
16, 20, 24, 32, 40 and 48 px pictures in 32 bits with alpha for everything else
(the tray at each display scale, the window's title bar, the installer). Each
true-colour size is laid out on its own pixel grid: the outline, the halo and
the parts are whole pixels at every size, and the smaller sizes leave out the
details they have no room for.

Its edge has two tones, a dark outline with a light halo round it, so that one
of them stands out against a light taskbar (#F3F3F3) and the other against a
dark one (#202020).

Standard library only; the output is deterministic. Run:

    python3 tools/icon/make_icon.py resources/fotoscatto.ico
"""
import struct
import sys

# The Windows 16-colour palette in its standard order (the order of the VGA
# colours in the system palette), as (R, G, B).
PALETTE = [
    ("black", (0, 0, 0)), ("maroon", (128, 0, 0)), ("green", (0, 128, 0)), ("olive", (128, 128, 0)),
    ("navy", (0, 0, 128)), ("purple", (128, 0, 128)), ("teal", (0, 128, 128)), ("silver", (192, 192, 192)),
    ("grey", (128, 128, 128)), ("red", (255, 0, 0)), ("lime", (0, 255, 0)), ("yellow", (255, 255, 0)),
    ("blue", (0, 0, 255)), ("fuchsia", (255, 0, 255)), ("aqua", (0, 255, 255)), ("white", (255, 255, 255)),
]
PALETTE_INDEX = {name: index for index, (name, _) in enumerate(PALETTE)}

# The 16-colour picture, one character a pixel: . transparent, k black, g grey,
# s silver, w white, b blue, c aqua, y yellow.
ART16 = [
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
ART16_COLOURS = {"k": "black", "g": "grey", "s": "silver", "w": "white", "b": "blue", "c": "aqua", "y": "yellow",
                 ".": "black"}

# The true-colour pictures' colours, as (R, G, B).
OUTLINE = (24, 24, 28)
HALO = (250, 250, 250)
BODY_TOP = (222, 224, 228)
BODY_BOTTOM = (146, 150, 158)
SEAM = (70, 72, 78)
LENS_RING = (40, 42, 48)
LENS_RIM = (120, 124, 132)
GLASS_CENTRE = (70, 140, 255)
GLASS_EDGE = (16, 52, 170)
GLINT = (235, 248, 255)
FLASH = (255, 214, 0)
FLASH_LIGHT = (255, 246, 170)
WINDOW = (200, 230, 255)
BUTTON = (200, 40, 40)

# Each true-colour size's layout, in whole pixels of that size. x and y count
# from the top left; spans are first..last, inclusive; the body's box and the
# bumps on top include the outline; the lens is a centre and radius.
#   body: left, top, right, bottom, corner radius
#   hump: the viewfinder's bump on top, left, right, top
#   flash: the flash lamp on top, left, right, top
#   lens: centre x, centre y, radius, ring width
#   window: the viewfinder's window on the body, left, top, right, bottom (or None)
#   button: the shutter button on the hump, left, right (or None)
#   outline: the outline's width
LAYOUTS = {
    16: dict(body=(1, 4, 14, 14, 1), hump=(3, 6, 2), flash=(9, 12, 1), lens=(7.5, 9.5, 4.0, 1.0),
             window=None, button=None, outline=1),
    20: dict(body=(1, 5, 18, 18, 2), hump=(3, 7, 3), flash=(11, 15, 1), lens=(9.5, 11.5, 5.0, 1.2),
             window=None, button=None, outline=1),
    24: dict(body=(1, 7, 22, 22, 2), hump=(3, 8, 4), flash=(13, 18, 2), lens=(11.0, 14.5, 6.0, 1.4),
             window=(19, 9, 20, 10), button=None, outline=1),
    32: dict(body=(1, 9, 30, 29, 3), hump=(4, 11, 5), flash=(17, 24, 3), lens=(15.0, 19.5, 8.0, 1.8),
             window=(25, 12, 27, 13), button=(6, 9), outline=1),
    40: dict(body=(1, 12, 38, 37, 4), hump=(5, 14, 7), flash=(21, 30, 4), lens=(19.0, 24.5, 10.0, 2.2),
             window=(32, 15, 35, 17), button=(7, 12), outline=2),
    48: dict(body=(1, 14, 46, 44, 5), hump=(6, 16, 8), flash=(25, 36, 5), lens=(23.0, 29.5, 12.0, 2.6),
             window=(38, 17, 42, 20), button=(8, 14), outline=2),
}
TRUE_COLOUR_SIZES = sorted(LAYOUTS)


def in_rounded_box(x, y, left, top, right, bottom, radius):
    """Whether the pixel (x, y) lies in the box, whose corners are cut round."""
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    # The pixel's centre against a circle through the corner pixels' centres.
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + 0.5


def disc_coverage(x, y, cx, cy, radius, samples=8):
    """How much of the pixel (x, y) a disc covers, from 0 to 1."""
    inside = 0
    for i in range(samples):
        for j in range(samples):
            px = x + (i + 0.5) / samples
            py = y + (j + 0.5) / samples
            if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                inside += 1
    return inside / (samples * samples)


def mix(a, b, t):
    return tuple(round(a[k] + (b[k] - a[k]) * t) for k in range(3))


def draw(size):
    """The picture of one true-colour size: rows of (R, G, B, A), top first."""
    layout = LAYOUTS[size]
    left, top, right, bottom, radius = layout["body"]
    hump_left, hump_right, hump_top = layout["hump"]
    flash_left, flash_right, flash_top = layout["flash"]

    def in_body(x, y):
        return in_rounded_box(x, y, left, top, right, bottom, radius)

    def in_hump(x, y):
        return hump_left <= x <= hump_right and hump_top <= y < top + 1

    def in_flash(x, y):
        return flash_left <= x <= flash_right and flash_top <= y < top + 1

    shape = [[in_body(x, y) or in_hump(x, y) or in_flash(x, y) for x in range(size)] for y in range(size)]

    def shape_at(x, y):
        return 0 <= x < size and 0 <= y < size and shape[y][x]

    def near(x, y, distance, wanted):
        return any(shape_at(x + dx, y + dy) == wanted
                   for dy in range(-distance, distance + 1) for dx in range(-distance, distance + 1))

    width = layout["outline"]
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            if not shape[y][x]:
                if near(x, y, 1, True):
                    pixels[y][x] = HALO + (255,)
                continue
            if near(x, y, width, False):
                pixels[y][x] = OUTLINE + (255,)
                continue
            pixels[y][x] = paint_inside(size, layout, x, y) + (255,)
    return pixels


def paint_inside(size, layout, x, y):
    """The colour of a pixel inside the outline."""
    _, top, _, bottom, _ = layout["body"]
    hump_top = layout["hump"][2]
    flash_left, flash_right, flash_top = layout["flash"]
    width = layout["outline"]
    if y < top + width:
        # Above the body's top edge: the bumps, parted from the body by a seam.
        if flash_left <= x <= flash_right:
            if y >= top:
                return SEAM
            glow = 1.0 - (y - flash_top) / max(1, top - flash_top)
            return mix(FLASH, FLASH_LIGHT, 0.6 * glow) if size >= 24 else FLASH
        if y >= top:
            return SEAM
        button = layout["button"]
        if button and button[0] <= x <= button[1] and y == hump_top + width:
            return BUTTON
        return mix(BODY_TOP, BODY_BOTTOM, 0.1)
    window = layout["window"]
    if window and window[0] <= x <= window[2] and window[1] <= y <= window[3]:
        return WINDOW
    shade = (y - top) / max(1, bottom - top)
    colour = mix(BODY_TOP, BODY_BOTTOM, shade)
    cx, cy, lens_radius, ring = layout["lens"]
    # The lens, from the outside in: a dark ring, a lighter rim, the glass, a glint.
    outer = disc_coverage(x, y, cx, cy, lens_radius)
    if outer == 0:
        return colour
    rim_radius = lens_radius - ring
    glass_radius = rim_radius - (ring * 0.6 if size >= 32 else 0)
    rim = disc_coverage(x, y, cx, cy, rim_radius)
    glass = disc_coverage(x, y, cx, cy, glass_radius)
    distance = (((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5) / max(glass_radius, 1)
    glass_colour = mix(GLASS_CENTRE, GLASS_EDGE, min(1.0, distance))
    glint_radius = max(0.8, glass_radius * 0.28)
    glint = disc_coverage(x, y, cx - glass_radius * 0.38, cy - glass_radius * 0.38, glint_radius)
    lens = mix(LENS_RING, LENS_RIM, rim)
    lens = mix(lens, glass_colour, glass)
    lens = mix(lens, GLINT, glint)
    return mix(colour, lens, outer)


def true_colour_image(size):
    """A 32-bit DIB with its mask, as an icon's picture holds it."""
    pixels = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    return header + colour + mask(["." if a == 0 else "#" for (_, _, _, a) in row] for row in pixels)


def mask(rows):
    """The AND mask: a bit a pixel, set where it is transparent, rows bottom-up and padded to 4 bytes."""
    out = b""
    for row in reversed([list(row) for row in rows]):
        bits = bytearray((len(row) + 31) // 32 * 4)
        for x, ch in enumerate(row):
            if ch == ".":
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bytes(bits)
    return out


def sixteen_colour_image():
    """The 16 x 16 picture in 16 colours: a 4-bit DIB with its palette and mask."""
    width = height = 16
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (_, (r, g, b)) in PALETTE)
    xor_rows = []
    for row in reversed(ART16):  # bottom-up
        nibbles = [PALETTE_INDEX[ART16_COLOURS[ch]] for ch in row]
        xor_rows.append(bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, width, 2)))
    return header + palette + b"".join(xor_rows) + mask(ART16)


def build():
    # (width, colours in the palette, bits per pixel, picture)
    images = [(16, 16, 4, sixteen_colour_image())]
    images += [(size, 0, 32, true_colour_image(size)) for size in TRUE_COLOUR_SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, colours, bits, image in images:
        directory += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
    return directory + b"".join(image for (_, _, _, image) in images)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(build())
