#!/usr/bin/python3
# Draws the tool-bar pictures of Lumivue's language libraries: for each tool bar one strip of
# 16 x 15 button images (24-bit BMP, RGB(192,192,192) is transparent) and its disabled
# variant (the same shapes in grey). Run from this folder: /usr/bin/python3 draw_toolbars.py
# The strips are checked in; the build only reads them.
from PIL import Image, ImageDraw

W, H = 16, 15
MASK = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (0, 64, 192)
RED = (200, 0, 0)
GREEN = (0, 128, 0)
YELLOW = (240, 200, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)

# A 3 x 5 pixel font for the few letters the pictures use.
FONT = {
    'A': ["010", "101", "111", "101", "101"], 'B': ["110", "101", "110", "101", "110"],
    'C': ["011", "100", "100", "100", "011"], 'E': ["111", "100", "110", "100", "111"],
    'F': ["111", "100", "110", "100", "100"], 'I': ["111", "010", "010", "010", "111"],
    'M': ["101", "111", "111", "101", "101"], 'P': ["110", "101", "110", "100", "100"],
    'R': ["110", "101", "110", "101", "101"], 'S': ["011", "100", "010", "001", "110"],
    'T': ["111", "010", "010", "010", "010"], 'W': ["101", "101", "111", "111", "101"],
    'X': ["101", "101", "010", "101", "101"], 'G': ["011", "100", "101", "101", "011"],
    'L': ["100", "100", "100", "100", "111"], 'N': ["101", "111", "111", "111", "101"],
    'D': ["110", "101", "101", "101", "110"], 'O': ["010", "101", "101", "101", "010"],
    '1': ["010", "110", "010", "010", "111"], '2': ["110", "001", "010", "100", "111"],
    '3': ["110", "001", "010", "001", "110"], '+': ["000", "010", "111", "010", "000"],
    '-': ["000", "000", "111", "000", "000"], '?': ["110", "001", "010", "000", "010"],
    'V': ["101", "101", "101", "101", "010"], 'H': ["101", "101", "111", "101", "101"],
    'K': ["101", "110", "100", "110", "101"], 'U': ["101", "101", "101", "101", "111"],
    'Y': ["101", "101", "010", "010", "010"], 'Z': ["111", "001", "010", "100", "111"],
}


def text(d, x, y, s, colour=INK):
    for ch in s:
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == '1':
                    d.point((x + col, y + row), fill=colour)
        x += 4


def page(d, colour=WHITE):
    d.rectangle((3, 1, 12, 13), fill=colour, outline=INK)


def magnifier(d, sign):
    d.ellipse((1, 1, 10, 10), fill=WHITE, outline=INK)
    d.line((9, 9, 14, 14), fill=INK, width=2)
    if sign in "+-":
        d.line((3, 5, 8, 5), fill=INK)
    if sign == "+":
        d.line((5, 3, 5, 8), fill=INK)
    if sign == "F":
        d.rectangle((3, 3, 8, 8), outline=BLUE)
    if sign == "1":
        text(d, 4, 3, "1")


def camera(d):
    d.rectangle((1, 4, 11, 12), fill=GREY, outline=INK)
    d.polygon([(11, 8), (15, 5), (15, 12)], fill=GREY, outline=INK)
    d.ellipse((4, 6, 8, 10), fill=WHITE, outline=INK)


def arrow_curve(d, back):
    if back:
        d.arc((2, 3, 14, 14), 200, 360, fill=BLUE, width=2)
        d.polygon([(0, 6), (6, 6), (3, 10)], fill=BLUE)
    else:
        d.arc((1, 3, 13, 14), 180, 340, fill=BLUE, width=2)
        d.polygon([(15, 6), (9, 6), (12, 10)], fill=BLUE)


# Each picture is a function of one drawing surface.
PICTURES = {
    'open': lambda d: (d.polygon([(1, 4), (6, 4), (7, 5), (14, 5), (14, 13), (1, 13)],
                                 fill=YELLOW, outline=INK)),
    'save': lambda d: (d.rectangle((1, 1, 14, 13), fill=BLUE, outline=INK),
                       d.rectangle((4, 2, 11, 6), fill=WHITE), d.rectangle((4, 9, 11, 13), fill=GREY)),
    'copy': lambda d: (d.rectangle((1, 1, 8, 9), fill=WHITE, outline=INK),
                       d.rectangle((6, 5, 14, 13), fill=WHITE, outline=INK)),
    'cut': lambda d: (d.line((4, 1, 10, 9), fill=INK), d.line((11, 1, 5, 9), fill=INK),
                      d.ellipse((1, 9, 6, 14), outline=INK), d.ellipse((9, 9, 14, 14), outline=INK)),
    'paste': lambda d: (d.rectangle((2, 2, 11, 13), fill=(160, 110, 40), outline=INK),
                        d.rectangle((6, 5, 14, 14), fill=WHITE, outline=INK)),
    'undo': lambda d: arrow_curve(d, True),
    'redo': lambda d: arrow_curve(d, False),
    'zoomin': lambda d: magnifier(d, "+"),
    'zoomout': lambda d: magnifier(d, "-"),
    'fit': lambda d: magnifier(d, "F"),
    'actual': lambda d: magnifier(d, "1"),
    'print': lambda d: (d.rectangle((4, 1, 11, 6), fill=WHITE, outline=INK),
                        d.rectangle((1, 6, 14, 11), fill=GREY, outline=INK),
                        d.rectangle((4, 10, 11, 14), fill=WHITE, outline=INK)),
    'about': lambda d: (d.ellipse((1, 0, 14, 14), fill=BLUE, outline=INK),
                        text(d, 6, 5, "?", WHITE)),
    'blank': lambda d: None,
    # Video
    'videoopen': lambda d: (camera(d), d.polygon([(0, 0), (5, 2), (0, 4)], fill=GREEN)),
    'videoclose': lambda d: (camera(d), d.line((1, 1, 14, 14), fill=RED, width=2)),
    'snapshot': lambda d: (camera(d), d.rectangle((1, 1, 5, 3), fill=YELLOW)),
    'timed': lambda d: (d.ellipse((1, 1, 14, 14), fill=WHITE, outline=INK),
                        d.line((7, 7, 7, 3), fill=INK), d.line((7, 7, 11, 9), fill=INK)),
    'record': lambda d: d.ellipse((3, 3, 12, 12), fill=RED, outline=INK),
    'stop': lambda d: d.rectangle((3, 3, 12, 12), fill=INK),
    'ae': lambda d: (d.ellipse((0, 0, 15, 14), fill=YELLOW, outline=INK), text(d, 4, 5, "AE")),
    'awb': lambda d: (d.rectangle((0, 2, 15, 12), fill=WHITE, outline=INK), text(d, 2, 5, "WB")),
    'crossline': lambda d: (d.line((7, 0, 7, 14), fill=RED), d.line((0, 7, 15, 7), fill=RED)),
    'stretch': lambda d: (d.rectangle((0, 2, 15, 12), outline=INK),
                          d.line((2, 7, 13, 7), fill=BLUE), d.polygon([(2, 7), (5, 4), (5, 10)], fill=BLUE),
                          d.polygon([(13, 7), (10, 4), (10, 10)], fill=BLUE)),
    'fullscreen': lambda d: (d.rectangle((0, 1, 15, 13), fill=BLUE, outline=INK),
                             d.rectangle((2, 3, 13, 11), fill=WHITE)),
    'params': lambda d: (d.rectangle((1, 1, 14, 13), fill=WHITE, outline=INK), text(d, 2, 5, "SET")),
    # Measurement
    'select': lambda d: d.polygon([(3, 1), (3, 13), (6, 10), (9, 14), (11, 13), (8, 9), (12, 9)],
                                  fill=WHITE, outline=INK),
    'calibrate': lambda d: (d.line((1, 10, 14, 10), fill=INK), d.line((1, 7, 1, 13), fill=INK),
                            d.line((14, 7, 14, 13), fill=INK), text(d, 4, 2, "CAL"[0:2])),
    'line': lambda d: d.line((1, 13, 14, 1), fill=BLUE, width=2),
    'angle': lambda d: (d.line((1, 13, 14, 13), fill=BLUE), d.line((1, 13, 12, 2), fill=BLUE),
                        d.arc((-4, 8, 8, 18), 300, 360, fill=RED)),
    'angle4': lambda d: (d.line((0, 3, 15, 11), fill=BLUE), d.line((0, 12, 15, 2), fill=BLUE)),
    'parallel': lambda d: (d.line((1, 4, 14, 4), fill=BLUE), d.line((1, 11, 14, 11), fill=BLUE),
                           d.line((7, 4, 7, 11), fill=RED)),
    'rectangle': lambda d: d.rectangle((1, 3, 14, 12), outline=BLUE),
    'circle': lambda d: (d.ellipse((1, 0, 14, 13), outline=BLUE), d.point((7, 7), fill=RED)),
    'circle2': lambda d: (d.ellipse((1, 0, 14, 13), outline=BLUE), d.line((1, 7, 14, 7), fill=RED)),
    'circle3': lambda d: (d.ellipse((1, 0, 14, 13), outline=BLUE),
                          [d.point(p, fill=RED) for p in ((7, 0), (1, 8), (14, 8))]),
    'ellipse': lambda d: d.ellipse((0, 3, 15, 11), outline=BLUE),
    'curve': lambda d: d.line([(0, 12), (3, 4), (6, 3), (9, 10), (12, 11), (15, 3)], fill=BLUE),
    'polygon': lambda d: d.polygon([(1, 12), (4, 2), (12, 1), (14, 9), (7, 13)], outline=BLUE),
    'pstoline': lambda d: (d.line((0, 12, 15, 12), fill=BLUE), d.point((4, 3), fill=RED),
                           d.line((4, 4, 4, 11), fill=GREY), d.point((11, 5), fill=RED),
                           d.line((11, 6, 11, 11), fill=GREY)),
    'dccircle': lambda d: (d.ellipse((0, 3, 7, 10), outline=BLUE), d.ellipse((8, 3, 15, 10), outline=BLUE),
                           d.line((4, 7, 11, 7), fill=RED)),
    'cencircle': lambda d: (d.ellipse((0, 0, 14, 14), outline=BLUE), d.ellipse((4, 4, 10, 10), outline=BLUE)),
    'text': lambda d: (text(d, 2, 5, "A"), text(d, 6, 5, "B"), text(d, 10, 5, "C")),
    'arrow': lambda d: (d.line((1, 13, 13, 1), fill=INK), d.polygon([(14, 0), (8, 2), (12, 6)], fill=INK)),
    'scalebar': lambda d: (d.rectangle((1, 9, 14, 11), fill=INK), text(d, 2, 2, "MM")),
    'countcircle': lambda d: [d.ellipse((x, y, x + 4, y + 4), fill=RED) for x, y in ((1, 1), (9, 3), (4, 9))],
    'countdiamond': lambda d: [d.polygon([(x + 2, y), (x + 4, y + 2), (x + 2, y + 4), (x, y + 2)], fill=GREEN)
                               for x, y in ((1, 1), (9, 3), (4, 9))],
    'countrect': lambda d: [d.rectangle((x, y, x + 4, y + 4), fill=BLUE) for x, y in ((1, 1), (9, 3), (4, 9))],
    'livemeasure': lambda d: (camera(d), d.line((0, 14, 9, 1), fill=RED)),
    'excel': lambda d: (d.rectangle((0, 1, 15, 13), fill=GREEN, outline=INK), text(d, 4, 5, "X", WHITE),
                        text(d, 8, 5, "L", WHITE)),
    'word': lambda d: (d.rectangle((0, 1, 15, 13), fill=BLUE, outline=INK), text(d, 6, 5, "W", WHITE)),
    # Picture
    'blur': lambda d: [d.ellipse((3 - i, 3 - i, 12 + i, 12 + i), outline=(100 + 40 * i,) * 3) for i in range(3)],
    'sharpen': lambda d: d.polygon([(7, 0), (14, 14), (1, 14)], fill=INK),
    'emboss': lambda d: (d.rectangle((2, 2, 13, 12), fill=GREY), d.line((2, 2, 13, 2), fill=WHITE),
                         d.line((2, 2, 2, 12), fill=WHITE), d.line((3, 12, 13, 12), fill=INK),
                         d.line((13, 3, 13, 12), fill=INK)),
    'mirror': lambda d: (d.line((7, 0, 7, 14), fill=INK), d.polygon([(5, 3), (5, 11), (0, 7)], fill=BLUE),
                         d.polygon([(9, 3), (9, 11), (14, 7)], fill=(120, 160, 240))),
    'invert': lambda d: (d.rectangle((0, 1, 7, 13), fill=INK), d.rectangle((8, 1, 15, 13), fill=WHITE, outline=INK)),
    'edges': lambda d: d.polygon([(2, 12), (7, 2), (13, 12)], outline=INK),
    'rotate': lambda d: (d.arc((1, 1, 14, 14), 0, 280, fill=BLUE, width=2),
                         d.polygon([(15, 4), (10, 4), (13, 9)], fill=BLUE)),
    'light': lambda d: (d.ellipse((3, 3, 12, 12), fill=YELLOW, outline=INK),
                        [d.line(l, fill=YELLOW) for l in ((7, 0, 7, 2), (0, 7, 2, 7), (13, 7, 15, 7), (7, 13, 7, 14))]),
    'rgb': lambda d: (d.rectangle((0, 2, 4, 12), fill=RED), d.rectangle((5, 2, 9, 12), fill=GREEN),
                      d.rectangle((10, 2, 14, 12), fill=BLUE)),
    'crop': lambda d: (d.line((3, 0, 3, 11), fill=INK), d.line((3, 11, 15, 11), fill=INK),
                       d.line((0, 3, 12, 3), fill=INK), d.line((12, 3, 12, 14), fill=INK)),
    'autocount': lambda d: ([d.ellipse((x, y, x + 4, y + 4), fill=RED) for x, y in ((0, 0), (6, 2), (2, 8))],
                            text(d, 9, 9, "A")),
    'manualcount': lambda d: ([d.ellipse((x, y, x + 4, y + 4), fill=RED) for x, y in ((0, 0), (6, 2), (2, 8))],
                              text(d, 9, 9, "M")),
    'delete': lambda d: (d.line((2, 2, 13, 12), fill=RED, width=2),
                         d.line((13, 2, 2, 12), fill=RED, width=2)),
    'start': lambda d: d.polygon([(3, 1), (13, 7), (3, 13)], fill=GREEN, outline=INK),
}

TOOLBARS = {
    # name of the strip: the pictures in button order (separators have none)
    'main': ['open', 'save', 'copy', 'cut', 'paste', 'undo', 'redo', 'zoomin', 'zoomout', 'fit',
             'actual', 'print', 'about'],
    'video': ['videoopen', 'videoclose', 'snapshot', 'timed', 'blank', 'record', 'stop', 'ae',
              'awb', 'crossline', 'stretch', 'fullscreen', 'params', 'blank', 'blank'],
    'measure': ['select', 'calibrate', 'blank', 'line', 'angle', 'angle4', 'parallel', 'rectangle',
                'circle', 'circle2', 'circle3', 'ellipse', 'curve', 'polygon', 'pstoline',
                'dccircle', 'cencircle', 'text', 'arrow', 'scalebar', 'countcircle',
                'countdiamond', 'countrect', 'livemeasure', 'excel', 'word'],
    'picture': ['blur', 'sharpen', 'emboss', 'mirror', 'invert', 'edges', 'rotate', 'light', 'rgb',
                'crop', 'autocount', 'manualcount'],
    'fusion': ['open', 'delete', 'start', 'save'],
}


def greyed(image):
    # Every drawn pixel becomes grey, lighter where the picture is light; the mask stays.
    out = image.copy()
    pixels = out.load()
    for y in range(out.height):
        for x in range(out.width):
            p = pixels[x, y]
            if p != MASK:
                level = sum(p) // 3
                pixels[x, y] = (128, 128, 128) if level < 160 else (224, 224, 224)
    return out


def strip(names):
    image = Image.new('RGB', (W * len(names), H), MASK)
    for i, name in enumerate(names):
        cell = Image.new('RGB', (W, H), MASK)
        PICTURES[name](ImageDraw.Draw(cell))
        image.paste(cell, (i * W, 0))
    return image


if __name__ == '__main__':
    for name, pictures in TOOLBARS.items():
        image = strip(pictures)
        image.save(f'{name}.bmp')
        greyed(image).save(f'{name}_disabled.bmp')
