#!/usr/bin/env python3
"""Draws the viewer's pictures as 16-colour files: the toolbar button bitmap
(bitmaps/128.bmp, 112 x 16, seven 16 x 16 buttons in toolbar order) and the
icons 128 (the application) and 129 (document windows), each with a 32 x 32
and a 16 x 16 image. Run it from this folder after changing a picture."""

import struct

# The 16 colours of the standard 4-bit palette, and the letter each picture uses.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
LETTERS = {'k': 0, 'R': 1, 'd': 2, 'o': 3, 'n': 4, 'p': 5, 't': 6, '.': 7, 'g': 8, 'r': 9,
           'G': 10, 'y': 11, 'b': 12, 'm': 13, 'c': 14, 'w': 15}
BACKGROUND = LETTERS['.']  # light grey: transparent on buttons and icons

OPEN = [
    "................",
    "................",
    "................",
    ".kkkk...........",
    "kyyyyk..........",
    "kyyyyykkkkkkkk..",
    "kyyyyyyyyyyyyk..",
    "kyykkkkkkkkkkkkk",
    "kyykoooooooooook",
    "kykoooooooooook.",
    "kykoooooooooook.",
    "kkoooooooooook..",
    "kkoooooooooook..",
    "kkkkkkkkkkkkkk..",
    "................",
    "................",
]
SAVE = [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".knnwwwwwwwwnnk.",
    ".knnwwwwwwwwnnk.",
    ".knnwkkkkkkwnnk.",
    ".knnwwwwwwwwnnk.",
    ".knnwkkkkkkwnnk.",
    ".knnwwwwwwwwnnk.",
    ".knnnnnnnnnnnnk.",
    ".knnnggggggnnnk.",
    ".knnnggggkgnnnk.",
    ".knnnggggkgnnnk.",
    ".knnnggggkgnnnk.",
    "..kkkkkkkkkkkkk.",
    "................",
    "................",
]
CUT = [
    "................",
    "....k.....k.....",
    "....k.....k.....",
    "....kk...kk.....",
    ".....k...k......",
    ".....kk.kk......",
    "......kkk.......",
    ".......k........",
    "......nkn.......",
    ".....n...n......",
    "...nnn...nnn....",
    "..n..n...n..n...",
    "..n..n...n..n...",
    "..n..n...n..n...",
    "...nn.....nn....",
    "................",
]
COPY = [
    "................",
    "kkkkkkkk........",
    "kwwwwwwk........",
    "kwkkkkwk........",
    "kwwwwwwk........",
    "kwkkkkkkkkkkk...",
    "kwwwwkwwwwwwk...",
    "kwkkkkwkkkkwk...",
    "kwwwwkwwwwwwk...",
    "kkkkkkwkkkkwk...",
    ".....kwwwwwwk...",
    ".....kwkkkkwk...",
    ".....kwwwwwwk...",
    ".....kkkkkkkk...",
    "................",
    "................",
]
PASTE = [
    "................",
    "......kkkk......",
    "..kkkkkyykkkkk..",
    ".kooookkkkooook.",
    ".kookkkkkkkkook.",
    ".kookwwwwwwwkok.",
    ".kookwkkkkkwkok.",
    ".kookwwwwwwwkok.",
    ".kookwkkkkkwkok.",
    ".kookwwwwwwwkok.",
    ".kookwkkkwwwkok.",
    ".kookwwwwwwwkok.",
    ".kookkkkkkkkook.",
    ".kooooooooooook.",
    "..kkkkkkkkkkkk..",
    "................",
]
PRINT = [
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kggggggggggggk.",
    ".kwwwwwwwwwwwwk.",
    ".kggggggggGGggk.",
    ".kggggggggggggk.",
    ".kkkkkkkkkkkkkk.",
    "..kwwwwwwwwwwk..",
    "..kwkkkkkkkkwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................",
]
ABOUT = [
    "................",
    ".....kkkkkk.....",
    "...kkwwwwwwkk...",
    "..kwwwnnnnwwwk..",
    ".kwwwnnwwnnwwwk.",
    ".kwwwwwwwnnwwwk.",
    ".kwwwwwwnnwwwwk.",
    ".kwwwwwnnwwwwwk.",
    ".kwwwwwnnwwwwwk.",
    "..kwwwwwwwwwwk..",
    "...kkwwnnwwkk...",
    ".....kkkkkk.....",
    "......kk........",
    ".....kk.........",
    "................",
    "................",
]
BUTTONS = [OPEN, SAVE, CUT, COPY, PASTE, PRINT, ABOUT]


def to_pixels(rows, size):
    assert len(rows) == size, f"{len(rows)} rows instead of {size}"
    for row in rows:
        assert len(row) == size, f"row {row!r} is {len(row)} wide"
    return [[LETTERS[c] for c in row] for row in rows]


def blank(size, colour=BACKGROUND):
    return [[colour] * size for _ in range(size)]


def fill(pixels, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            pixels[y][x] = colour


def page_with_rake(size, rake):
    """A white page with a folded corner and lines of writing; `rake` adds a comb
    of character boxes (line and teeth) with one character crossing it."""
    p = blank(size)
    s = size // 16
    k, w, g = LETTERS['k'], LETTERS['w'], LETTERS['g']
    left, right, top, bottom = 2 * s, size - 3 * s, 1 * s, size - 1 * s
    fill(p, left, top, right, bottom, k)
    fill(p, left + 1, top + 1, right - 1, bottom - 1, w)
    fold = 4 * s
    for i in range(fold):
        for x in range(right - fold + i, right):
            p[top + i][x] = BACKGROUND
        p[top + i][right - fold + i] = k
        p[top + fold - 1][right - fold + i] = k
        p[top + i][right - fold] = k
    fill(p, right - fold + 1, top + fold, right - 1, top + fold + 1, g)
    for line in range(3):
        y = top + (3 + 2 * line) * s
        fill(p, left + 2 * s, y, right - (5 if line == 0 else 2) * s, y + max(1, s // 2), g)
    if rake:
        base = top + 12 * s
        blue, red = LETTERS['n'], LETTERS['r']
        fill(p, left + s, base, right - s, base + max(1, s // 2), red)
        for x in range(left + s, right - s + 1, 2 * s):
            fill(p, x, base - 2 * s, x + max(1, s // 2), base, red)
        fill(p, left + 4 * s, base - 3 * s, left + 4 * s + max(1, s // 2), base + 2 * s, blue)
        fill(p, left + 4 * s, base + 2 * s - max(1, s // 2), left + 7 * s, base + 2 * s, blue)
    else:
        picture = top + 9 * s
        fill(p, left + 2 * s, picture, right - 2 * s, bottom - 2 * s, LETTERS['c'])
        fill(p, left + 2 * s, picture + 3 * s, right - 2 * s, bottom - 2 * s, LETTERS['d'])
        fill(p, left + 3 * s, picture + s, left + 5 * s, picture + 3 * s, LETTERS['y'])
    return p


def rows_4bit(pixels):
    """Bottom-up rows of 4-bit pixels, each padded to a multiple of 4 bytes."""
    out = b""
    for row in reversed(pixels):
        data = bytes((row[i] << 4) | row[i + 1] for i in range(0, len(row), 2))
        out += data + b"\0" * (-len(data) % 4)
    return out


def rows_mask(pixels):
    """Bottom-up rows of the 1-bit transparency mask (1 = transparent)."""
    out = b""
    for row in reversed(pixels):
        bits = 0
        data = bytearray()
        for i, value in enumerate(row):
            bits = (bits << 1) | (1 if value == BACKGROUND else 0)
            if i % 8 == 7:
                data.append(bits)
                bits = 0
        out += bytes(data) + b"\0" * (-len(data) % 4)
    return out


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)


def info_header(width, height, image_bytes):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_bytes, 0, 0, 16, 0)


def write_bmp(path, pixels):
    width, height = len(pixels[0]), len(pixels)
    image = rows_4bit(pixels)
    offset = 14 + 40 + 64
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset))
        f.write(info_header(width, height, len(image)) + palette_bytes() + image)


def write_ico(path, images):
    blobs = []
    for pixels in images:
        size = len(pixels)
        xor, mask = rows_4bit(pixels), rows_mask(pixels)
        blobs.append((size, info_header(size, 2 * size, len(xor) + len(mask)) + palette_bytes() + xor + mask))
    offset = 6 + 16 * len(blobs)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(blobs)))
        for size, blob in blobs:
            f.write(struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(blob), offset))
            offset += len(blob)
        for _, blob in blobs:
            f.write(blob)


def main():
    buttons = [to_pixels(button, 16) for button in BUTTONS]
    strip = [sum((button[y] for button in buttons), []) for y in range(16)]
    write_bmp("bitmaps/128.bmp", strip)
    write_ico("icons/128.ico", [page_with_rake(32, True), page_with_rake(16, True)])
    write_ico("icons/129.ico", [page_with_rake(32, False), page_with_rake(16, False)])


if __name__ == "__main__":
    main()
