#!/usr/bin/env python3
"""Makes the two pages of the about box, resources/about_italiano.jpg and
resources/about_english.jpg. Needs Pillow and the DejaVu fonts. Deterministic:
the same Pillow and fonts give the same bytes on every run."""

import io
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

WIDTH, HEIGHT = 750, 550
SCALE = 3  # everything is drawn three times larger, then scaled down smoothly
ADDRESS = "www.dravonel.it"  # support/literals.cpp holds it scrambled for the program

# The parts of each page that the about box makes clickable (left, top, width, height).
BANNER = (666, 7, 80, 537)
SWITCH = {"it": (43, 129, 44, 30), "en": (43, 90, 44, 30)}
SMALL_LINK = {"it": (557, 462, 91, 16), "en": (539, 496, 91, 16)}

# Sizes in bytes the files must land between; the quality is chosen to fit.
SMALLEST, LARGEST = 95_000, 100_000

FONTS = "/usr/share/fonts/truetype/dejavu/"
NAVY = (20, 36, 99)
INK = (38, 44, 62)
SOFT_INK = (92, 102, 126)
AMBER = (233, 140, 38)
LINK_BLUE = (24, 74, 190)
RULE = (208, 214, 228)


def font(name, size):
    return ImageFont.truetype(FONTS + name, round(size * SCALE))


def regular(size):
    return font("DejaVuSansCondensed.ttf", size)


def bold(size):
    return font("DejaVuSansCondensed-Bold.ttf", size)


def s(value):
    """A page coordinate in the drawing's pixels."""
    return round(value * SCALE)


def box(left, top, width, height):
    return [s(left), s(top), s(left + width) - 1, s(top + height) - 1]


# --- Text ------------------------------------------------------------------------

def words(text):
    """Splits text with **bold** marks into (word, is_bold, glued) triples; a glued
    word follows the one before it without a space, as the comma in "**Stamp**,"."""
    result = []
    strong = False
    before = " "
    for piece in text.split("**"):
        for i, word in enumerate(piece.split()):
            glued = i == 0 and not before[-1:].isspace() and not piece[:1].isspace()
            result.append((word, strong, glued))
        strong = not strong
        before = piece
    return result


def face_for(size, strong):
    return bold(size) if strong else regular(size)


def wrap(text, size, width):
    """Lines of (word, is_bold, space before) that fit width page pixels."""
    lines, line, used = [], [], 0.0
    space = regular(size).getlength(" ")
    for word, strong, glued in words(text):
        length = face_for(size, strong).getlength(word)
        gap = 0.0 if glued or not line else space
        if line and not glued and used + gap + length > s(width):
            lines.append(line)
            line, used, gap = [], 0.0, 0.0
        used += gap + length
        line.append((word, strong, gap))
    if line:
        lines.append(line)
    return lines


def paragraph(draw, left, top, width, text, size=13.5, leading=19.5, colour=INK, bold_colour=NAVY):
    """Draws wrapped text; returns the page y under its last line."""
    y = top
    for line in wrap(text, size, width):
        x = s(left)
        for word, strong, gap in line:
            face = face_for(size, strong)
            x += gap
            draw.text((x, s(y)), word, font=face, fill=bold_colour if strong else colour)
            x += face.getlength(word)
        y += leading
    return y


def text(draw, left, top, value, face, colour):
    draw.text((s(left), s(top)), value, font=face, fill=colour)
    return face.getlength(value) / SCALE


# --- Pictures ----------------------------------------------------------------

def vertical_gradient(width, height, top_colour, bottom_colour):
    column = Image.new("RGB", (1, height))
    for y in range(height):
        t = y / max(1, height - 1)
        column.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top_colour, bottom_colour)))
    return column.resize((width, height))


def rounded_mask(size, radius):
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, size[0] - 1, size[1] - 1], radius=radius, fill=255)
    return mask


def shadow(page, rect, radius, strength=60, blur=4):
    """A soft shadow under a rounded rectangle (page coordinates)."""
    left, top, width, height = rect
    layer = Image.new("L", page.size, 0)
    ImageDraw.Draw(layer).rounded_rectangle(
        [s(left), s(top + 1.5), s(left + width), s(top + height + 1.5)], radius=s(radius), fill=strength)
    layer = layer.filter(ImageFilter.GaussianBlur(s(blur)))
    page.paste((10, 20, 60), (0, 0), layer)


def union_flag(width, height):
    w, h = width, height
    flag = Image.new("RGB", (w, h), (1, 33, 105))
    d = ImageDraw.Draw(flag)
    white, red = (255, 255, 255), (200, 16, 46)
    d.line([(0, 0), (w, h)], fill=white, width=round(h / 5))
    d.line([(0, h), (w, 0)], fill=white, width=round(h / 5))
    d.line([(0, 0), (w, h)], fill=red, width=round(h / 12))
    d.line([(0, h), (w, 0)], fill=red, width=round(h / 12))
    d.rectangle([w / 2 - h / 6, 0, w / 2 + h / 6, h], fill=white)
    d.rectangle([0, h / 2 - h / 6, w, h / 2 + h / 6], fill=white)
    d.rectangle([w / 2 - h / 10, 0, w / 2 + h / 10, h], fill=red)
    d.rectangle([0, h / 2 - h / 10, w, h / 2 + h / 10], fill=red)
    return flag


def italian_flag(width, height):
    flag = Image.new("RGB", (width, height), (255, 255, 255))
    d = ImageDraw.Draw(flag)
    d.rectangle([0, 0, width / 3, height], fill=(0, 146, 70))
    d.rectangle([width * 2 / 3, 0, width, height], fill=(206, 43, 55))
    return flag


def language_switch(page, rect, flag_maker):
    left, top, width, height = rect
    shadow(page, rect, 4, strength=70, blur=2.5)
    inner = (s(width) - s(4), s(height) - s(4))
    frame = Image.new("RGB", (s(width), s(height)), (255, 255, 255))
    frame.paste(flag_maker(*inner), (s(2), s(2)))
    ImageDraw.Draw(frame).rounded_rectangle(
        [0, 0, s(width) - 1, s(height) - 1], radius=s(4), outline=(150, 160, 185), width=SCALE)
    page.paste(frame, (s(left), s(top)), rounded_mask(frame.size, s(4)))


def camera(page, left, top):
    """A small camera with its flash going off, about 130 x 92 page pixels."""
    d = ImageDraw.Draw(page)
    # The flash going off: a soft glow with tapered rays, behind the flash window.
    cx, cy = left + 98, top + 14
    glow = Image.new("L", page.size, 0)
    ImageDraw.Draw(glow).ellipse([s(cx - 17), s(cy - 17), s(cx + 17), s(cy + 17)], fill=235)
    glow = glow.filter(ImageFilter.GaussianBlur(s(6)))
    page.paste((255, 200, 96), (0, 0), glow)
    for k in range(8):
        angle = math.pi * k / 4 + math.pi / 8
        reach = 27 if k % 2 else 21
        tip = (cx + reach * math.cos(angle), cy + reach * math.sin(angle))
        side = (-math.sin(angle) * 2.2, math.cos(angle) * 2.2)
        base = (cx + 9 * math.cos(angle), cy + 9 * math.sin(angle))
        d.polygon([(s(base[0] + side[0]), s(base[1] + side[1])), (s(tip[0]), s(tip[1])),
                   (s(base[0] - side[0]), s(base[1] - side[1]))], fill=(246, 178, 70))
    d.ellipse([s(cx - 10), s(cy - 10), s(cx + 10), s(cy + 10)], fill=(255, 240, 200))
    shadow(page, (left + 4, top + 22, 120, 70), 12, strength=90, blur=5)
    # Body, top plate and grip.
    d.rounded_rectangle(box(left + 30, top + 12, 34, 16), radius=s(5), fill=(52, 62, 98))
    d.rounded_rectangle(box(left + 88, top + 6, 20, 18), radius=s(3), fill=(62, 72, 110))
    d.rounded_rectangle(box(left + 90, top + 8, 16, 12), radius=s(2), fill=(255, 250, 232))
    d.rounded_rectangle(box(left + 8, top + 10, 14, 10), radius=s(3), fill=AMBER)
    body = box(left + 4, top + 22, 120, 70)
    d.rounded_rectangle(body, radius=s(12), fill=(30, 44, 104))
    d.rounded_rectangle(box(left + 4, top + 22, 120, 20), radius=s(12), fill=(44, 60, 128))
    d.rectangle(box(left + 4, top + 34, 120, 8), fill=(44, 60, 128))
    d.rectangle(box(left + 4, top + 40, 120, 16), fill=(24, 34, 84))
    # Lens.
    lx, ly = left + 64, top + 56
    for radius, colour in ((31, (236, 240, 250)), (27, (24, 30, 58)), (21, (52, 74, 150)),
                           (14, (20, 26, 52)), (7, (60, 96, 190))):
        d.ellipse([s(lx - radius), s(ly - radius), s(lx + radius), s(ly + radius)], fill=colour)
    d.ellipse([s(lx - 12), s(ly - 14), s(lx - 3), s(ly - 6)], fill=(210, 226, 255))
    d.ellipse([s(lx + 5), s(ly + 6), s(lx + 8), s(ly + 9)], fill=(140, 170, 235))
    d.rounded_rectangle(box(left + 12, top + 28, 14, 6), radius=s(2), fill=(120, 140, 200))


def banner(page, caption):
    left, top, width, height = BANNER
    shadow(page, BANNER, 8, strength=80, blur=4)
    face = vertical_gradient(s(width), s(height), (38, 74, 168), (14, 26, 84))
    d = ImageDraw.Draw(face)
    # Soft diagonal light across the banner.
    for i in range(-12, 40):
        y = s(i * 22)
        d.line([(0, y), (s(width), y - s(width * 0.6))], fill=(46, 84, 178) if i % 2 else (30, 60, 150), width=s(5))
    face = face.filter(ImageFilter.GaussianBlur(s(3)))
    d = ImageDraw.Draw(face)
    d.rounded_rectangle([s(4), s(4), s(width - 4) - 1, s(height - 4) - 1], radius=s(6),
                        outline=(120, 150, 220), width=SCALE)
    # The address and its caption, read from the bottom upwards.
    strip = Image.new("RGBA", (s(height - 150), s(width)), (0, 0, 0, 0))
    sd = ImageDraw.Draw(strip)
    big, small = bold(25), regular(14)
    sd.text((strip.width / 2, s(27)), ADDRESS, font=big, fill=(255, 255, 255), anchor="mm")
    sd.text((strip.width / 2, s(54)), caption, font=small, fill=(255, 214, 150), anchor="mm")
    strip = strip.rotate(90, expand=True)
    face.paste(strip, (0, s(110)), strip)
    # A globe at the top and an arrow at the bottom.
    gx, gy, r = s(width / 2), s(56), s(20)
    d.ellipse([gx - r, gy - r, gx + r, gy + r], outline=(255, 255, 255), width=s(2))
    d.ellipse([gx - r // 2, gy - r, gx + r // 2, gy + r], outline=(255, 255, 255), width=s(1.5))
    d.line([gx, gy - r, gx, gy + r], fill=(255, 255, 255), width=s(1.5))
    d.line([gx - r, gy, gx + r, gy], fill=(255, 255, 255), width=s(1.5))
    ay = s(height - 52)
    d.ellipse([gx - r, ay - r, gx + r, ay + r], fill=AMBER)
    d.polygon([(gx - s(7), ay - s(9)), (gx + s(9), ay), (gx - s(7), ay + s(9))], fill=(255, 255, 255))
    page.paste(face, (s(left), s(top)), rounded_mask(face.size, s(8)))


def small_link(draw, rect, label):
    left, top, width, height = rect
    face = font("DejaVuSans.ttf", 11)
    draw.text((s(left + width / 2), s(top + 7)), ADDRESS, font=face, fill=LINK_BLUE, anchor="mm")
    length = face.getlength(ADDRESS) / SCALE
    x0 = left + (width - length) / 2
    draw.line([s(x0), s(top + 13.5), s(x0 + length), s(top + 13.5)], fill=LINK_BLUE, width=SCALE)
    label_face = regular(11.5)
    draw.text((s(left - 6), s(top + 7)), label, font=label_face, fill=SOFT_INK, anchor="rm")


def heading(draw, left, top, value):
    draw.rounded_rectangle(box(left, top + 3, 4, 15), radius=s(2), fill=AMBER)
    text(draw, left + 11, top, value, bold(16), NAVY)
    return top + 27


def destination_chips(page, left, top, labels):
    """Four rounded labels in two rows with a coloured dot each."""
    d = ImageDraw.Draw(page)
    colours = [(60, 120, 220), (46, 160, 110), (233, 140, 38), (150, 90, 200)]
    face = regular(12.5)
    x, y = left, top
    for i, label in enumerate(labels):
        width = face.getlength(label) / SCALE + 32
        if i == 2:
            x, y = left, y + 31
        rect = (x, y, width, 24)
        d.rounded_rectangle(box(*rect), radius=s(11.5), fill=(255, 255, 255), outline=(196, 206, 226), width=SCALE)
        d.ellipse(box(x + 9, y + 8, 8, 8), fill=colours[i])
        text(d, x + 22, y + 4.5, label, face, INK)
        x += width + 8
    return y + 24


ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "fotoscatto.ico")


def pointer(draw, x, y):
    """The mouse arrow with its tip at (x, y)."""
    shape = [(0, 0), (0, 15), (3.6, 11.6), (6.2, 17.2), (8.6, 16.2), (6.1, 10.6), (11, 10.6)]
    points = [(s(x + px), s(y + py)) for px, py in shape]
    draw.polygon(points, fill=(255, 255, 255), outline=(20, 24, 40))
    draw.line(points + points[:1], fill=(20, 24, 40), width=SCALE)


def tray(page, left, top, width, clock):
    """The corner of the taskbar: the notification area with the program's icon
    being right-clicked, and the clock."""
    d = ImageDraw.Draw(page)
    height = 26
    d.rounded_rectangle(box(left, top, width, height), radius=s(5), fill=(214, 221, 234),
                        outline=(180, 190, 212), width=SCALE)
    area = (left + width - 118, top + 3, 114, height - 6)
    d.rounded_rectangle(box(*area), radius=s(3), fill=(242, 245, 250), outline=(176, 186, 208), width=SCALE)
    clock_face = regular(12)
    d.text((s(area[0] + area[2] - 8), s(top + height / 2)), clock, font=clock_face, fill=INK, anchor="rm")
    # A loudspeaker, as any tray has one.
    sx, sy = area[0] + 10, top + 13
    d.rectangle(box(sx, sy - 3, 4, 6), fill=(110, 120, 145))
    d.polygon([(s(sx + 3), s(sy - 3)), (s(sx + 9), s(sy - 7)), (s(sx + 9), s(sy + 7)), (s(sx + 3), s(sy + 3))],
              fill=(110, 120, 145))
    d.arc(box(sx + 7, sy - 6, 8, 12), -50, 50, fill=(110, 120, 145), width=s(1.2))
    # The program's own icon, pressed.
    ix, iy = area[0] + 32, top + 5
    d.rounded_rectangle(box(ix - 3, iy - 1, 22, 18), radius=s(3), fill=(200, 214, 244), outline=(120, 146, 210),
                        width=SCALE)
    icon = Image.open(ICON).convert("RGBA").resize((s(16), s(16)), Image.NEAREST)
    page.paste(icon, (s(ix), s(iy)), icon)
    pointer(ImageDraw.Draw(page), ix + 11, iy + 9)
    return top + height, ix + 8


def menu_card(page, left, top, width, entries, separator_after, row):
    """The tray menu as it opens, each entry with what it does underneath."""
    d = ImageDraw.Draw(page)
    height = row * len(entries) + 9 + 8
    shadow(page, (left, top, width, height), 6, strength=70, blur=4)
    d.rounded_rectangle(box(left, top, width, height), radius=s(6), fill=(255, 255, 255),
                        outline=(186, 196, 218), width=SCALE)
    y = top + 4
    for i, (name, what) in enumerate(entries):
        if i == 0:
            d.rounded_rectangle(box(left + 4, y, width - 8, row - 2), radius=s(4), fill=(226, 234, 252))
        inset = (row - 36) / 2 + 2  # the two lines take 32 of the row's height
        text(d, left + 14, y + inset + 1, name, bold(13.5) if i == 0 else regular(13.5), NAVY if i == 0 else INK)
        text(d, left + 14, y + inset + 18.5, what, regular(11.5), SOFT_INK)
        y += row
        if i == separator_after:
            d.line([s(left + 10), s(y + 4), s(left + width - 10), s(y + 4)], fill=RULE, width=SCALE)
            y += 9
    return top + height


def film_strip(page, top, right):
    """A strip of film along the bottom of the page, running off its left edge."""
    d = ImageDraw.Draw(page)
    height = 22
    d.rounded_rectangle([s(-10), s(top), s(right) - 1, s(top + height) - 1], radius=s(4), fill=(34, 44, 86))
    for x in range(4, right - 8, 12):
        for y in (top + 3, top + height - 6.5):
            d.rounded_rectangle(box(x, y, 6, 3.5), radius=s(1.2), fill=(226, 231, 242))
    for x in range(2, right - 20, 66):
        d.rounded_rectangle(box(x, top + 8.5, min(60, right - 6 - x), 5), radius=s(1), fill=(66, 84, 146))


# --- The pages -------------------------------------------------------------------

PAGES = {
    "it": {
        "file": "about_italiano.jpg",
        "title_top": 22,
        "tagline_top": 80,
        "tagline": "L'utilità residente per fotografare lo schermo",
        "switch_flag": union_flag,
        "switch_label": "Click the flag to read this page in English",
        "rule_top": 176,
        "body_top": 190,
        "what_heading": "Che cosa fa",
        "what": ("Fotoscatto resta in attesa nell'area di notifica, accanto all'orologio. Premi "
                 "il tasto **Stamp**, fai doppio clic sulla sua icona o scegli **Fotoscatto** dal menu: "
                 "l'intero schermo viene fotografato, con il lampo di un flash e il clic "
                 "dell'otturatore. Lo scatto va poi dove preferisci:"),
        "chips": ["Stampante", "File BMP", "Appunti", "Chiede ogni volta"],
        "how_heading": "Come si usa",
        "how": "Clic destro sull'icona di Fotoscatto:",
        "menu": [("Fotoscatto", "fotografa subito lo schermo"),
                 ("Imposta stampante", "sceglie stampante, carta e orientamento"),
                 ("Opzioni", "dove va lo scatto; \u00abDisattiva\u00bb chiude il programma"),
                 ("About", "mostra questa pagina")],
        "leading": 19.5,  # lines of the text
        "row": 36,        # entries of the menu
        "gap": 8,         # between the text and the labels, the menu and the tray
        "footer_top": 448,
        "footer_left": "Fotoscatto \u00a9 Dravonel",
        "link_label": "Novit\u00e0 e altri programmi:",
        "banner_caption": "Visita il nostro sito",
    },
    "en": {
        "file": "about_english.jpg",
        "title_top": 10,
        "tagline_top": 61,
        "tagline": "The resident print-screen utility",
        "switch_flag": italian_flag,
        "switch_label": "Clicca sulla bandiera per leggere la pagina in italiano",
        "rule_top": 140,
        "body_top": 162,
        "what_heading": "What it does",
        "what": ("Fotoscatto waits in the notification area, next to the clock. Press the "
                 "**Print Screen** key, double-click its icon or choose **Fotoscatto** from its menu: "
                 "the whole screen is captured, with a camera flash and the click of a shutter. "
                 "The picture then goes where you like:"),
        "chips": ["Printer", "BMP file", "Clipboard", "Ask each time"],
        "how_heading": "How to use it",
        "how": "Right-click the Fotoscatto icon:",
        "menu": [("Fotoscatto", "captures the screen right now"),
                 ("Imposta stampante", "printer setup: printer, paper, orientation"),
                 ("Opzioni", "where captures go; \u201cDisattiva\u201d ends the program"),
                 ("About", "shows this page")],
        "leading": 21,
        "row": 39,
        "gap": 12,
        "footer_top": 482,
        "footer_left": "Fotoscatto \u00a9 Dravonel",
        "link_label": "News and more programs:",
        "banner_caption": "Visit our site",
    },
}


def texture(amount):
    """Fine grain over the page, from a fixed sequence: the look of paper."""
    state = 0x2545F491
    values = bytearray(WIDTH * HEIGHT)
    for i in range(len(values)):
        state ^= (state << 13) & 0xFFFFFFFF
        state ^= state >> 17
        state ^= (state << 5) & 0xFFFFFFFF
        values[i] = 128 + round(((state & 0xFF) - 127.5) / 127.5 * amount)
    return Image.frombytes("L", (WIDTH, HEIGHT), bytes(values))


def draw_page(language):
    page_facts = PAGES[language]
    page = vertical_gradient(s(WIDTH), s(HEIGHT), (252, 251, 247), (234, 239, 247))
    d = ImageDraw.Draw(page)

    # Header: the name, what it is, the camera.
    x = 41
    x += text(d, x, page_facts["title_top"], "Foto", bold(44), NAVY)
    text(d, x, page_facts["title_top"], "scatto", bold(44), AMBER)
    text(d, 44, page_facts["tagline_top"], page_facts["tagline"], regular(14.5), SOFT_INK)
    camera(page, 505, 18)

    # The language switch and what it does.
    rect = SWITCH[language]
    language_switch(page, rect, page_facts["switch_flag"])
    d = ImageDraw.Draw(page)
    d.text((s(rect[0] + rect[2] + 12), s(rect[1] + rect[3] / 2)), page_facts["switch_label"],
           font=font("DejaVuSansCondensed-Oblique.ttf", 12.5), fill=SOFT_INK, anchor="lm")

    rule = page_facts["rule_top"]
    d.line([s(43), s(rule), s(648), s(rule)], fill=RULE, width=SCALE)

    # Left column: what it does and where the picture goes.
    top = page_facts["body_top"]
    y = heading(d, 43, top, page_facts["what_heading"])
    y = paragraph(d, 43, y, 285, page_facts["what"], leading=page_facts["leading"])
    destination_chips(page, 43, y + page_facts["gap"], page_facts["chips"])

    # Right column: the tray menu.
    d = ImageDraw.Draw(page)
    y = heading(d, 352, top, page_facts["how_heading"])
    text(d, 352, y, page_facts["how"], regular(13.5), INK)
    y = menu_card(page, 352, y + 24, 296, page_facts["menu"], 2, page_facts["row"])
    tray(page, 352, y + page_facts["gap"] - 2, 296, "10:42")

    # Footer and the small address.
    d = ImageDraw.Draw(page)
    footer = page_facts["footer_top"]
    d.line([s(43), s(footer), s(648), s(footer)], fill=RULE, width=SCALE)
    link = SMALL_LINK[language]
    text(d, 43, link[1] + 1, page_facts["footer_left"], regular(11.5), SOFT_INK)
    small_link(d, link, page_facts["link_label"])

    film_strip(page, BANNER[1] + BANNER[3] - 22, 656)  # ends with the banner
    banner(page, page_facts["banner_caption"])
    page = page.resize((WIDTH, HEIGHT), Image.LANCZOS)

    grain = texture(5)
    up = grain.point(lambda v: max(0, v - 128)).convert("RGB")
    down = grain.point(lambda v: max(0, 128 - v)).convert("RGB")
    return ImageChops.subtract(ImageChops.add(page, up), down)


def save(page, path):
    """Writes the page with the highest quality that keeps the file within the
    size range; the file is left alone when none does."""
    for quality in range(98, 40, -1):
        encoded = io.BytesIO()
        page.save(encoded, "JPEG", quality=quality, subsampling=2, dpi=(72, 72), progressive=False)
        size = encoded.tell()
        if size <= LARGEST:
            if size < SMALLEST:
                sys.exit(f"{path}: {size} bytes at quality {quality}, below {SMALLEST}")
            with open(path, "wb") as file:
                file.write(encoded.getvalue())
            return quality, size
    sys.exit(f"{path}: too large at every quality")


def main():
    resources = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
    for language in ("it", "en"):
        page = draw_page(language)
        path = os.path.normpath(os.path.join(resources, PAGES[language]["file"]))
        quality, size = save(page, path)
        print(f"{path}: quality {quality}, {size} bytes")
        if len(sys.argv) > 1:  # a folder for PNG copies to look at
            page.save(os.path.join(sys.argv[1], PAGES[language]["file"].replace(".jpg", ".png")))


if __name__ == "__main__":
    main()
