"""Writes GIF89a files: blocks, sub-blocks and a variable-length LZW encoder."""

import struct


def lzw_encode(indices, minimum_code_size):
    """Compresses colour indices into the GIF's LZW code stream (packed bytes).

    Starts with a clear code, clears again whenever the table is full and ends
    with the end code. The code width follows the decoder: it grows once the
    decoder's next free entry no longer fits, which is one entry behind ours.
    """
    clear_code = 1 << minimum_code_size
    end_code = clear_code + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, next_code):
        nonlocal bit_buffer, bit_count
        width = max(minimum_code_size + 1, min(12, (next_code - 1).bit_length()))
        bit_buffer |= code << bit_count
        bit_count += width
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    table = {}
    next_code = end_code + 1
    emit(clear_code, next_code)
    current = None
    for index in indices:
        if current is None:
            current = index
            continue
        key = (current, index)
        if key in table:
            current = table[key]
            continue
        emit(current, next_code)
        table[key] = next_code
        next_code += 1
        current = index
        if next_code == 4096:
            emit(clear_code, next_code)
            table = {}
            next_code = end_code + 1
    if current is not None:
        emit(current, next_code)
        next_code += 1
    emit(end_code, min(next_code, 4096))
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    """Splits data into sub-blocks of at most 255 bytes, then the terminator."""
    out = bytearray()
    for start in range(0, len(data), 255):
        chunk = data[start:start + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def header(width, height, palette, colour_resolution, background_index, pixel_aspect=0):
    """Signature, logical screen descriptor and the global colour table (unsorted)."""
    size_field = (len(palette) - 1).bit_length() - 1
    if 2 << size_field != len(palette):
        raise ValueError("a colour table holds a power of two entries, 2 to 256")
    packed = 0x80 | ((colour_resolution - 1) << 4) | size_field
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, packed, background_index, pixel_aspect)
    for red, green, blue in palette:
        out += bytes((red, green, blue))
    return bytes(out)


def loop_extension(count):
    return b"\x21\xff\x0bNETSCAPE2.0" + sub_blocks(struct.pack("<BH", 1, count))


def control_extension(disposal, delay, transparent_index=None, user_input=False):
    packed = (disposal << 2) | (2 if user_input else 0) | (0 if transparent_index is None else 1)
    return b"\x21\xf9" + sub_blocks(struct.pack("<BHB", packed, delay, transparent_index or 0))


def image(left, top, width, height, indices, minimum_code_size):
    """An image descriptor without a local table, not interlaced, and its data."""
    if len(indices) != width * height:
        raise ValueError("one index per pixel")
    out = bytearray(b"\x2c")
    out += struct.pack("<HHHHB", left, top, width, height, 0)
    out.append(minimum_code_size)
    out += sub_blocks(lzw_encode(indices, minimum_code_size))
    return bytes(out)


TRAILER = b"\x3b"
