#!/usr/bin/env python3
"""Draws the program's own layout icons (48 x 48 PNG, transparent background) into the picture
folders of the two icon libraries: machine图标/ for the device library, part图标/<name>/ with the
animation frames <name>000.png, <name>001.png ... for the part library; and the pointers of the
element palette (32 x 32 ICO, an arrow with a badge of the kind) into ICO/. Plain Python, no
packages.

Run from anywhere: python3 data/ICON/draw_icons.py. The libraries (KOVA.KVicon, KOVA_prt.KVicon)
are written afterwards by tools/kovadata from the folders this script fills."""

import math
import os
import struct
import zlib

SIZE = 48
HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self, size=SIZE):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def put(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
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
        for y in range(self.size):
            for x in range(self.size):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def ring(self, cx, cy, r, w, c):
        for y in range(self.size):
            for x in range(self.size):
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
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png)

    def save_ico(self, path):
        """One 32-bit image with its AND mask, the hot spot at the top-left corner."""
        n = self.size
        xor = b"".join(struct.pack("4B", p[2], p[1], p[0], p[3]) for row in reversed(self.px) for p in row)
        stride = ((n + 31) // 32) * 4
        mask = b""
        for row in reversed(self.px):
            bits = 0
            line = bytearray(stride)
            for x, p in enumerate(row):
                if p[3] == 0:
                    line[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(line)
        header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        image = header + xor + mask
        data = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", n, n, 0, 0, 0, 0, len(image), 22) + image
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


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


RED = (200, 50, 50, 255)
PURPLE = (130, 70, 170, 255)


def shift():
    c = Canvas()
    c.disc(24, 24, 18, WHITE)  # a clock face
    c.ring(24, 24, 18, 3, DARK)
    for k in range(12):
        a = k * math.pi / 6
        c.disc(24 + 13 * math.cos(a), 24 + 13 * math.sin(a), 1.2, DARK)
    c.line(24, 24, 24, 12, DARK, 2)
    c.line(24, 24, 32, 28, BLUE, 2)
    return c


def fluid():
    c = Canvas()
    for y in range(SIZE):  # a drop: a disc below and a point above
        for x in range(SIZE):
            dx, dy = x + 0.5 - 24, y + 0.5 - 28
            if dx * dx + dy * dy <= 13 * 13 or (8 <= y < 28 and abs(dx) <= (y - 8) * 0.62):
                c.put(x, y, BLUE)
    c.disc(19, 29, 3, WHITE)
    return c


def labor_camp():
    c = Canvas()
    for y in range(12, 40):  # a tent
        half = (y - 12) * 0.75
        c.rect(int(24 - half), y, int(24 + half), y, GREEN)
    c.line(24, 10, 4, 40, DARK, 2)
    c.line(24, 10, 44, 40, DARK, 2)
    c.rect(21, 28, 27, 39, DARK)  # its door
    c.rect(4, 40, 44, 42, DARK)
    return c


def station(push):
    c = Canvas()
    c.rect(6, 18, 30, 40, STEEL)  # the work place
    c.frame(6, 18, 30, 40, DARK)
    c.rect(12, 24, 24, 32, BROWN)
    c.frame(12, 24, 24, 32, DARK, 1)
    colour = ORANGE if push else GREEN
    c.line(32, 29, 44, 29, colour, 3)  # parts pushed out of it, or fetched in
    for i in range(6):
        half = 5 - i if push else i
        c.rect(39 + i if push else 32 + i, 29 - half, 39 + i if push else 32 + i, 29 + half, colour)
    return c


def labor(frame):
    c = Canvas()
    c.disc(24, 11, 5, BROWN)  # a worker whose arms swing from frame to frame
    c.rect(19, 17, 29, 31, BLUE)
    swing = 4 if frame else -4
    c.line(19, 18, 13, 28 + swing, DARK, 3)
    c.line(29, 18, 35, 28 - swing, DARK, 3)
    c.line(21, 31, 18 - swing // 2, 43, DARK, 3)
    c.line(27, 31, 30 + swing // 2, 43, DARK, 3)
    return c


# The palette's pointers: an arrow with the kind's badge at its lower right.
def badge(c, kind):
    x0, y0 = 15, 15
    if kind == "part":
        c.rect(x0 + 2, y0 + 3, x0 + 13, y0 + 13, BROWN)
        c.frame(x0 + 2, y0 + 3, x0 + 13, y0 + 13, DARK, 1)
    elif kind in ("machine", "sta", "tsta"):
        c.rect(x0 + 1, y0 + 4, x0 + 14, y0 + 14, STEEL)
        c.frame(x0 + 1, y0 + 4, x0 + 14, y0 + 14, DARK, 1)
        c.rect(x0 + 4, y0 + 7, x0 + 11, y0 + 11, GREEN if kind == "sta" else ORANGE if kind == "tsta" else WHITE)
    elif kind == "buf":
        for y in (y0 + 5, y0 + 10, y0 + 15):
            c.rect(x0 + 1, y, x0 + 14, y, DARK)
        c.rect(x0 + 3, y0 + 2, x0 + 6, y0 + 4, BROWN)
        c.rect(x0 + 9, y0 + 7, x0 + 12, y0 + 9, BROWN)
    elif kind in ("labor", "laborCamp"):
        c.disc(x0 + 8, y0 + 4, 2.5, BROWN)
        c.rect(x0 + 5, y0 + 7, x0 + 11, y0 + 14, GREEN if kind == "laborCamp" else BLUE)
    elif kind == "vehicle":
        c.rect(x0 + 1, y0 + 5, x0 + 10, y0 + 11, ORANGE)
        c.rect(x0 + 11, y0 + 7, x0 + 15, y0 + 11, BLUE)
        c.disc(x0 + 4, y0 + 13, 2, DARK)
        c.disc(x0 + 12, y0 + 13, 2, DARK)
    elif kind == "shift":
        c.ring(x0 + 8, y0 + 8, 7, 1.5, DARK)
        c.line(x0 + 8, y0 + 8, x0 + 8, y0 + 3, DARK, 1)
        c.line(x0 + 8, y0 + 8, x0 + 12, y0 + 10, BLUE, 1)
    elif kind == "fluid":
        c.disc(x0 + 8, y0 + 10, 5, BLUE)
        c.line(x0 + 8, y0 + 1, x0 + 4, y0 + 8, BLUE, 2)
        c.line(x0 + 8, y0 + 1, x0 + 12, y0 + 8, BLUE, 2)
    elif kind in ("varable", "function", "attribute"):
        colour = {"varable": PURPLE, "function": BLUE, "attribute": GREEN}[kind]
        c.rect(x0 + 1, y0 + 2, x0 + 14, y0 + 14, colour)
        c.frame(x0 + 1, y0 + 2, x0 + 14, y0 + 14, DARK, 1)
        c.line(x0 + 4, y0 + 6, x0 + 11, y0 + 6, WHITE, 1)
        c.line(x0 + 4, y0 + 10, x0 + 11, y0 + 10, WHITE, 1)
    elif kind == "track":
        c.rect(x0 + 1, y0 + 5, x0 + 15, y0 + 5, DARK)
        c.rect(x0 + 1, y0 + 11, x0 + 15, y0 + 11, DARK)
        for x in range(x0 + 2, x0 + 15, 4):
            c.rect(x, y0 + 4, x + 1, y0 + 12, BROWN)
    elif kind == "conveyor":
        c.rect(x0 + 1, y0 + 7, x0 + 15, y0 + 11, DARK)
        for x in (x0 + 3, x0 + 8, x0 + 13):
            c.disc(x, y0 + 9, 1.5, GREY)
        c.rect(x0 + 5, y0 + 2, x0 + 10, y0 + 6, BROWN)
    elif kind == "path":
        c.line(x0 + 1, y0 + 14, x0 + 6, y0 + 4, DARK, 2)
        c.line(x0 + 6, y0 + 4, x0 + 14, y0 + 12, DARK, 2)
    elif kind == "pipe":
        c.rect(x0 + 1, y0 + 6, x0 + 15, y0 + 11, GREEN)
        c.rect(x0 + 1, y0 + 8, x0 + 15, y0 + 9, WHITE)
    elif kind == "tank":
        c.rect(x0 + 3, y0 + 1, x0 + 13, y0 + 15, GREY)
        c.rect(x0 + 3, y0 + 8, x0 + 13, y0 + 15, BLUE)
        c.frame(x0 + 3, y0 + 1, x0 + 13, y0 + 15, DARK, 1)
    elif kind == "processor":
        c.ring(x0 + 8, y0 + 8, 7, 2, RED)
        c.disc(x0 + 8, y0 + 9, 4, BLUE)
    elif kind == "piechart":
        c.disc(x0 + 8, y0 + 8, 7, BLUE)
        for y in range(y0 + 1, y0 + 9):
            for x in range(x0 + 8, x0 + 16):
                if (x + 0.5 - x0 - 8) ** 2 + (y + 0.5 - y0 - 8) ** 2 <= 49:
                    c.put(x, y, ORANGE)
    elif kind == "timeseries":
        c.rect(x0 + 1, y0 + 1, x0 + 1, y0 + 15, DARK)
        c.rect(x0 + 1, y0 + 15, x0 + 15, y0 + 15, DARK)
        c.line(x0 + 2, y0 + 12, x0 + 7, y0 + 6, GREEN, 1)
        c.line(x0 + 7, y0 + 6, x0 + 10, y0 + 9, GREEN, 1)
        c.line(x0 + 10, y0 + 9, x0 + 15, y0 + 2, GREEN, 1)


def pointer(kind):
    c = Canvas(32)
    arrow = [(0, 0), (0, 15), (4, 11), (7, 17), (9, 16), (6, 10), (11, 10)]
    for y in range(18):  # the filled arrow, outlined
        for x in range(12):
            inside = True
            for k in range(len(arrow)):
                (xa, ya), (xb, yb) = arrow[k], arrow[(k + 1) % len(arrow)]
                if (xb - xa) * (y + 0.5 - ya) - (yb - ya) * (x + 0.5 - xa) > 0:
                    inside = False
            if inside:
                c.put(x, y, WHITE)
    for k in range(len(arrow)):
        (xa, ya), (xb, yb) = arrow[k], arrow[(k + 1) % len(arrow)]
        c.line(xa, ya, xb, yb, DARK, 1)
    badge(c, kind)
    return c


POINTERS = ["part", "machine", "buf", "labor", "vehicle", "shift", "fluid", "varable", "function", "attribute",
            "track", "conveyor", "path", "pipe", "tank", "processor", "piechart", "timeseries", "laborCamp",
            "sta", "tsta"]


def main():
    devices = [("machine", machine), ("buffer", buffer), ("tank", tank), ("processor", processor),
               ("conveyor", conveyor), ("shift", shift), ("fluid", fluid), ("laborCamp", labor_camp),
               ("sta", lambda: station(False)), ("tsta", lambda: station(True))]
    for name, draw in devices:
        draw().save(os.path.join(HERE, "machine图标", name + ".png"))
    for name, draw, frames in (("box", box, 4), ("vehicle", vehicle, 2), ("labor", labor, 2)):
        for n in range(frames):
            draw(n).save(os.path.join(HERE, "part图标", name, "%s%03d.png" % (name, n)))
    for kind in POINTERS:
        pointer(kind).save_ico(os.path.join(HERE, "ICO", kind + ".ico"))


if __name__ == "__main__":
    main()
