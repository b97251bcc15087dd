#!/usr/bin/env python3
"""Makes the flash animation (resources/flash.gif) and the shutter sound
(resources/shutter.wav). Deterministic: running it again gives the same bytes."""

import math
import os
import struct
import sys

sys.dont_write_bytecode = True  # keep __pycache__ out of the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gifwriter  # noqa: E402

WIDTH, HEIGHT = 129, 63
TRANSPARENT = 62
RAMP_TOP = 61   # entries 0..61: glow from cool blue to white
HIGHLIGHT = 63  # a warm white for the burst's hot centre and ray cores
CENTRE_X, CENTRE_Y = 64.5, 31.0

# (left, top, width, height, disposal, delay) of the 20 frames.
FRAMES = [
    (0, 0, 129, 63, 1, 5),
    (31, 13, 72, 38, 1, 3),
    (13, 5, 105, 53, 2, 3),
    (4, 1, 120, 61, 2, 3),
    (4, 1, 120, 61, 2, 20),
    (4, 1, 120, 61, 1, 20),
    (4, 2, 120, 60, 2, 20),
    (4, 2, 120, 60, 2, 20),
    (4, 1, 120, 61, 1, 20),
    (6, 1, 118, 60, 1, 20),
    (4, 2, 120, 60, 2, 20),
    (4, 2, 120, 60, 2, 20),
    (4, 1, 120, 61, 2, 20),
] + [(4, 1, 120, 61, 2, 1)] * 6 + [(4, 1, 120, 61, 1, 1)]

# How the burst looks in each frame: glow radius, ray length, streak length
# (the wide horizontal flare), brightness and whether the diagonal rays show.
# None is an empty frame. Frames drawn over a left-in-place frame (2, 3, 7, 10,
# 11) only add to it, since a transparent pixel cannot take anything away.
BURSTS = [
    (2.0, 4, 6, 1.0, False),
    (6.0, 14, 26, 1.0, True),
    (12.0, 22, 42, 1.05, True),
    (18.0, 27, 56, 1.15, True),
    (22.0, 28, 58, 1.25, True),
    (20.0, 26, 52, 1.1, False),
    (20.0, 27, 54, 1.1, True),
    (17.0, 24, 48, 0.95, False),
    (15.0, 22, 44, 0.9, False),
    (15.0, 22, 44, 0.9, True),
    (15.5, 25, 52, 0.92, True),
    (12.0, 18, 36, 0.8, False),
    (9.5, 14, 28, 0.7, False),
    (8.0, 11, 22, 0.62, False),
    (6.5, 9, 17, 0.55, False),
    (5.0, 7, 13, 0.48, False),
    (4.0, 5, 9, 0.42, False),
    (3.0, 4, 6, 0.36, False),
    (2.0, 3, 4, 0.3, False),
    None,
]

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def palette():
    stops = [(0.0, (110, 150, 230)), (0.45, (190, 215, 255)), (0.8, (236, 244, 255)), (1.0, (255, 255, 255))]
    colours = []
    for level in range(RAMP_TOP + 1):
        t = level / RAMP_TOP
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                f = (t - t0) / (t1 - t0)
                colours.append(tuple(round(a + (b - a) * f) for a, b in zip(c0, c1)))
                break
    colours.append((255, 255, 255))  # 62: the background and transparent entry
    colours.append((255, 250, 226))  # 63
    return colours


def burst_picture(burst):
    """Index per screen pixel, None where the screen should show through."""
    picture = [[None] * WIDTH for _ in range(HEIGHT)]
    if burst is None:
        return picture
    radius, ray_length, streak_length, brightness, diagonals = burst
    angles = [0, 90, 180, 270] + ([45, 135, 225, 315] if diagonals else [])
    for y in range(HEIGHT):
        for x in range(WIDTH):
            dx, dy = x - CENTRE_X, y - CENTRE_Y
            r = math.hypot(dx, dy)
            value = math.exp(-1.5 * (r / radius) ** 2)
            for angle in angles:
                ux, uy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
                along = dx * ux + dy * uy
                across = abs(dx * uy - dy * ux)
                length = ray_length * (0.7 if angle % 90 else 1.0)
                if 0 < along < length:
                    value += math.exp(-(across / 0.9) ** 2) * (1 - along / length) ** 1.4 * 0.9
            value += math.exp(-(dy / 1.3) ** 2) * math.exp(-abs(dx) / (streak_length / 2.5)) * 0.8
            value *= brightness
            threshold = 0.1 + BAYER[y % 4][x % 4] / 16.0 * 0.14
            if value <= threshold:
                continue
            if value > 1.12:
                picture[y][x] = HIGHLIGHT
            else:
                picture[y][x] = min(RAMP_TOP, round(min(value, 1.0) * RAMP_TOP))
    return picture


def flash_gif():
    out = bytearray(gifwriter.header(WIDTH, HEIGHT, palette(), colour_resolution=6,
                                     background_index=TRANSPARENT))
    out += gifwriter.loop_extension(0)
    for number, ((left, top, width, height, disposal, delay), burst) in enumerate(zip(FRAMES, BURSTS), 1):
        picture = burst_picture(burst)
        # The frames after these clear a rectangle one row shorter at the top;
        # anything on row 1 would stay behind.
        if number in (6, 9, 10) and any(p is not None for p in picture[1]):
            raise AssertionError(f"frame {number} draws on row 1")
        indices = []
        for y in range(top, top + height):
            for x in range(left, left + width):
                indices.append(TRANSPARENT if picture[y][x] is None else picture[y][x])
        out += gifwriter.control_extension(disposal, delay, transparent_index=TRANSPARENT)
        out += gifwriter.image(left, top, width, height, indices, minimum_code_size=6)
    out += gifwriter.TRAILER
    return bytes(out)


RATE = 11025
SAMPLES = 5480


class XorShift:
    def __init__(self, seed):
        self.state = seed

    def uniform(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s / 0x100000000 * 2.0 - 1.0


def shutter_wav():
    """Two clicks, the blades opening and closing, each with a short noisy rattle."""
    noise = XorShift(0x5EED1234)
    signal = [0.0] * SAMPLES
    # (start in seconds, loudness, ping frequency, ping decay, tail loudness, tail decay)
    clicks = [(0.012, 0.8, 2300.0, 0.005, 0.4, 0.035), (0.165, 1.0, 1650.0, 0.007, 0.5, 0.06)]
    low = 0.0
    for n in range(SAMPLES):
        t = n / RATE
        white = noise.uniform()
        low += (white - low) * 0.35  # a softer, lower noise for the tails
        value = 0.0
        for start, loud, ping, ping_decay, tail, tail_decay in clicks:
            age = t - start
            if age < 0:
                continue
            value += loud * white * math.exp(-age / 0.0015)
            value += loud * 0.6 * math.sin(2 * math.pi * ping * age) * math.exp(-age / ping_decay)
            value += loud * 0.4 * math.sin(2 * math.pi * 190.0 * age) * math.exp(-age / 0.012)
            value += tail * low * math.exp(-age / tail_decay)
        fade = min(1.0, (SAMPLES - 1 - n) / (0.03 * RATE))
        signal[n] = value * fade
    peak = max(abs(v) for v in signal)
    data = bytes(max(0, min(255, round(128 + 120 * v / peak))) for v in signal)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    resources = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
    for name, content in (("flash.gif", flash_gif()), ("shutter.wav", shutter_wav())):
        path = os.path.normpath(os.path.join(resources, name))
        with open(path, "wb") as f:
            f.write(content)
        print(f"{path}: {len(content)} bytes")


if __name__ == "__main__":
    main()
