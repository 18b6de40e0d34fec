#!/usr/bin/env python3
"""Draws the program's own layout icons (48 x 48 PNG, transparent background) into the picture
folders of the two icon libraries: machine图标/ for the device library, part图标/<name>/ with the
animation frames <name>000.png, <name>001.png ... for the part library. Plain Python, no packages.

Run from anywhere: python3 data/ICON/draw_icons.py. The libraries (KOVA.KVicon, KOVA_prt.KVicon)
are written afterwards by tools/kovadata from the folders this script fills."""

import math
import os
import struct
import zlib

SIZE = 48
HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c, w=2):
        self.rect(x0, y0, x1, y0 + w - 1, c)
        self.rect(x0, y1 - w + 1, x1, y1, c)
        self.rect(x0, y0, x0 + w - 1, y1, c)
        self.rect(x1 - w + 1, y0, x1, y1, c)

    def disc(self, cx, cy, r, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def ring(self, cx, cy, r, w, c):
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - w <= d <= r:
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, w=2):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            self.rect(int(x - w / 2 + 0.5), int(y - w / 2 + 0.5), int(x + w / 2 - 0.5), int(y + w / 2 - 0.5), c)

    def save(self, path):
        raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png)


DARK = (40, 44, 52, 255)
STEEL = (120, 144, 168, 255)
BLUE = (52, 120, 200, 255)
ORANGE = (230, 140, 40, 255)
GREEN = (70, 160, 90, 255)
GREY = (190, 196, 204, 255)
WHITE = (250, 250, 250, 255)
BROWN = (170, 120, 70, 255)


def machine():
    c = Canvas()
    c.rect(6, 14, 41, 39, STEEL)
    c.frame(6, 14, 41, 39, DARK)
    c.rect(10, 8, 22, 14, GREY)  # the spindle head
    c.frame(10, 8, 22, 14, DARK)
    c.rect(15, 18, 33, 30, WHITE)  # the control panel
    c.frame(15, 18, 33, 30, DARK)
    c.disc(20, 24.5, 2.5, GREEN)
    c.disc(28, 24.5, 2.5, ORANGE)
    c.rect(4, 39, 43, 42, DARK)
    return c


def buffer():
    c = Canvas()
    for i, y in enumerate((10, 20, 30)):  # three shelves of boxes
        c.rect(6, y + 8, 41, y + 9, DARK)
        for x in range(8, 38, 10):
            if (x // 10 + i) % 3 != 2:
                c.rect(x, y, x + 7, y + 7, BROWN)
                c.frame(x, y, x + 7, y + 7, DARK, 1)
    c.rect(5, 6, 6, 42, DARK)
    c.rect(41, 6, 42, 42, DARK)
    return c


def tank():
    c = Canvas()
    c.rect(10, 10, 37, 38, GREY)
    c.rect(10, 24, 37, 38, BLUE)  # the contents
    c.frame(10, 10, 37, 38, DARK)
    c.disc(24, 10, 3, DARK)
    c.rect(14, 38, 16, 43, DARK)
    c.rect(31, 38, 33, 43, DARK)
    return c


def processor():
    c = Canvas()
    c.ring(24, 24, 17, 3, DARK)
    c.disc(24, 24, 14, GREY)
    c.disc(24, 28, 9, BLUE)
    c.line(24, 8, 24, 36, DARK, 2)  # the stirrer
    c.line(17, 33, 31, 33, DARK, 2)
    return c


def conveyor():
    c = Canvas()
    c.rect(4, 20, 43, 27, DARK)
    for x in (9, 19, 29, 39):
        c.disc(x, 23.5, 3, GREY)
    c.rect(12, 11, 22, 19, BROWN)
    c.frame(12, 11, 22, 19, DARK, 1)
    c.rect(8, 27, 10, 40, DARK)
    c.rect(37, 27, 39, 40, DARK)
    return c


def box(frame):
    c = Canvas()
    # A parcel that turns a quarter over its four frames.
    a = math.pi / 4 + frame * math.pi / 8
    cx, cy, h = 24, 24, 13
    corners = [(cx + h * math.cos(a + k * math.pi / 2) * 1.41, cy + h * math.sin(a + k * math.pi / 2) * 1.41)
               for k in range(4)]
    for y in range(SIZE):
        for x in range(SIZE):
            inside = True
            for k in range(4):
                (x0, y0), (x1, y1) = corners[k], corners[(k + 1) % 4]
                if (x1 - x0) * (y + 0.5 - y0) - (y1 - y0) * (x + 0.5 - x0) < 0:
                    inside = False
            if inside:
                c.put(x, y, BROWN)
    for k in range(4):
        (x0, y0), (x1, y1) = corners[k], corners[(k + 1) % 4]
        c.line(x0, y0, x1, y1, DARK, 2)
    return c


def vehicle(frame):
    c = Canvas()
    c.rect(4, 18, 29, 33, ORANGE)  # the load box
    c.frame(4, 18, 29, 33, DARK)
    c.rect(30, 23, 42, 33, BLUE)  # the cab
    c.frame(30, 23, 42, 33, DARK)
    c.rect(34, 25, 40, 29, WHITE)
    for x in (12, 36):  # wheels, whose spokes turn from frame to frame
        c.disc(x, 36, 5, DARK)
        a = frame * math.pi / 4
        c.line(x - 3 * math.cos(a), 36 - 3 * math.sin(a), x + 3 * math.cos(a), 36 + 3 * math.sin(a), GREY, 1)
    return c


def main():
    devices = [("machine", machine), ("buffer", buffer), ("tank", tank), ("processor", processor),
               ("conveyor", conveyor)]
    for name, draw in devices:
        draw().save(os.path.join(HERE, "machine图标", name + ".png"))
    for name, draw, frames in (("box", box, 4), ("vehicle", vehicle, 2)):
        for n in range(frames):
            draw(n).save(os.path.join(HERE, "part图标", name, "%s%03d.png" % (name, n)))


if __name__ == "__main__":
    main()
