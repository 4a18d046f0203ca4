#!/usr/bin/env python3
"""Turns a picture drawn as text into the bitmap file that the resource compiler stores.

A picture file holds comment lines starting with ";", one line "size WIDTHxHEIGHT", and then
exactly HEIGHT rows of exactly WIDTH characters, top row first, one character per pixel:

    #  black        r  dark red     g  dark green   y  olive
    b  dark blue    m  purple       c  teal         +  grey
    -  silver       R  red          G  green        Y  yellow
    B  blue         .  magenta      C  cyan         w  white

(lower case is the dark half of the palette, upper case the bright half; magenta is the
background the host keys out, so it gets the quietest character).

The output is an uncompressed device-independent bitmap of 4 bits per pixel: the 14-byte
file header, the 40-byte information header, the 16-colour palette in the classic order
above (index 0 black to 15 white), then the rows bottom-up, each padded to 4 bytes.
The resource compiler drops the file header and keeps the rest.

A picture whose size does not match its "size" line, or that uses any other character, is
refused, and so is one of the module's seven pictures drawn at another size than its own:
the build stops rather than store a broken picture.

Usage: picture_to_bmp.py PICTURE.txt OUTPUT.bmp
"""

import os
import struct
import sys

# (character, (red, green, blue)) in palette-index order.
PALETTE = [
    ("#", (0x00, 0x00, 0x00)),  # black
    ("r", (0x80, 0x00, 0x00)),  # dark red
    ("g", (0x00, 0x80, 0x00)),  # dark green
    ("y", (0x80, 0x80, 0x00)),  # olive
    ("b", (0x00, 0x00, 0x80)),  # dark blue
    ("m", (0x80, 0x00, 0x80)),  # purple
    ("c", (0x00, 0x80, 0x80)),  # teal
    ("+", (0x80, 0x80, 0x80)),  # grey
    ("-", (0xC0, 0xC0, 0xC0)),  # silver
    ("R", (0xFF, 0x00, 0x00)),  # red
    ("G", (0x00, 0xFF, 0x00)),  # green
    ("Y", (0xFF, 0xFF, 0x00)),  # yellow
    ("B", (0x00, 0x00, 0xFF)),  # blue
    (".", (0xFF, 0x00, 0xFF)),  # magenta
    ("C", (0x00, 0xFF, 0xFF)),  # cyan
    ("w", (0xFF, 0xFF, 0xFF)),  # white
]
INDEX_OF = {char: index for index, (char, _) in enumerate(PALETTE)}

# The sizes the host relies on: symbol sizes and connection points are given in these pixels.
EXPECTED_SIZES = {
    "SIMPLE": (16, 16), "POTENTIO": (16, 16), "THERMIS": (16, 16), "VARISTANCE": (16, 16),
    "TEMPS": (16, 16), "VARIABLE": (29, 29), "POTENTIO2": (16, 32),
}


class PictureError(Exception):
    pass


def read_picture(text):
    """Returns (width, height, rows of palette indices, top row first)."""
    size = None
    rows = []
    for number, line in enumerate(text.splitlines(), start=1):
        line = line.rstrip("\r\n")
        if line.startswith(";"):
            continue
        if size is None:
            if not line.strip():
                continue
            words = line.split()
            if len(words) != 2 or words[0] != "size" or "x" not in words[1]:
                raise PictureError(f"line {number}: expected 'size WIDTHxHEIGHT', got {line!r}")
            width_text, height_text = words[1].split("x", 1)
            if not (width_text.isdigit() and height_text.isdigit()):
                raise PictureError(f"line {number}: bad size {words[1]!r}")
            size = (int(width_text), int(height_text))
            if size[0] <= 0 or size[1] <= 0:
                raise PictureError(f"line {number}: empty size {words[1]!r}")
            continue
        if len(line) != size[0]:
            raise PictureError(f"line {number}: {len(line)} pixels, the picture is {size[0]} wide")
        row = []
        for column, char in enumerate(line):
            if char not in INDEX_OF:
                raise PictureError(f"line {number}, column {column}: unknown colour {char!r}")
            row.append(INDEX_OF[char])
        rows.append(row)
    if size is None:
        raise PictureError("no 'size' line")
    if len(rows) != size[1]:
        raise PictureError(f"{len(rows)} rows, the picture is {size[1]} high")
    return size[0], size[1], rows


def bitmap_bytes(width, height, rows):
    stride = (width * 4 + 31) // 32 * 4
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        packed = bytearray(stride)
        for x, index in enumerate(row):
            # The left pixel of each pair sits in the high nibble.
            packed[x // 2] |= index << (4 if x % 2 == 0 else 0)
        pixels += packed
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in PALETTE)
    info = struct.pack("<IiiHHIIiiII",
                       40,            # biSize
                       width, height,  # positive height: bottom-up
                       1, 4,          # planes, bits per pixel
                       0,             # BI_RGB: uncompressed
                       len(pixels),
                       0, 0,          # no preferred resolution
                       len(PALETTE), 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + bytes(pixels)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source, target = argv[1], argv[2]
    try:
        with open(source, encoding="ascii") as f:
            width, height, rows = read_picture(f.read())
        name = os.path.splitext(os.path.basename(source))[0]
        expected = EXPECTED_SIZES.get(name)
        if expected and expected != (width, height):
            raise PictureError(f"{name} must be {expected[0]}x{expected[1]}, not {width}x{height}")
    except (PictureError, UnicodeDecodeError) as error:
        print(f"{source}: {error}", file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)  # the build's folder may not exist yet
    with open(target, "wb") as f:
        f.write(bitmap_bytes(width, height, rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
