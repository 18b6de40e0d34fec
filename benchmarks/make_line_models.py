#!/usr/bin/env python3
"""Writes the line models of the model-size benchmark (bench_modelsize) into a folder.

line_<N>.KVsim holds about N nodes: under "Model", lines L1, L2, ... of five stations each, fed by
a part source of their own (exponential inter-arrival times of mean 1). A station is a module with
a buffer, a machine that pulls from it, and three variables (a real cycle time, an integer, a
text); the machine's cycle time reads its station's variable, and it pushes to the next station's
buffer, the last one to "ship". A line is 32 nodes; the element arrays bound a model to at most 999
lines (5000 machines and buffers, 1000 part sources with the system's own).

With --layout, layout_<E>.KVsim holds the same lines for about E elements (a line has 11: its
source, five buffers and five machines), each with its picture and name label on the layout as
the palette places them, the lines four to a row of the sheet; the drawing pool's 5000 items bound
such a model to about 2400 elements.

    make_line_models.py FOLDER [N ...]              (default sizes 1000 10000 30000)
    make_line_models.py --layout FOLDER [E ...]     (default size 2000)
"""
import os
import sys

STATIONS = 5
NODES_PER_LINE = 2 + STATIONS * 6
ELEMENTS_PER_LINE = 1 + STATIONS * 2

# The pictures the palette places for each kind (below the program folder), 720 twips square.
PICTURES = {
    "part": "\\Data\\ICON\\part图标\\box\\box000.png",
    "buffer": "\\Data\\ICON\\machine图标\\buffer.png",
    "machine": "\\Data\\ICON\\machine图标\\machine.png",
}
PICTURE_SIZE = 720
LABEL_COLOUR = 128  # RGB(128, 0, 0) as the language stores it
LINES_PER_ROW = 4
PITCH_X = 1000  # twips from one element to the next along a line
PITCH_Y = 1100  # twips from one row of lines to the next
MARGIN = 600


class Records:
    """The lines of a model file in the layout the model reader reads (code page 936, CR LF)."""

    def __init__(self):
        self.lines = []

    def text(self, s=""):
        self.lines.append(s)

    def number(self, n):
        # Number lines: a blank stands where a minus sign would.
        self.lines.append(("%d" % n) if n < 0 else (" %d" % n))

    def drawing(self, index, kind, owner, x, y, colour=0, width=0, height=0, font=("", "", 0), text=""):
        """One drawing record (the item visible, no points)."""
        t, n = self.text, self.number
        n(index)
        n(1)  # visible
        n(0)  # N
        n(kind)
        t(owner)
        n(x)
        n(y)
        for _ in range(3):  # width, length, radius
            n(0)
        n(colour)
        n(0)  # line style
        n(0)  # line width
        n(0)  # picture slot: the reader gives each picture its own
        n(0)  # outer and inner width
        n(0)
        n(width)
        n(height)
        t(font[0])
        t(font[1])
        n(font[2])
        t(text)
        n(0)  # no points

    def node(self, name, full, kind, ele=0, initial="", parent=None, children=0, record=None, items=()):
        t = self.text
        t(name)
        t(full)
        self.number(len(items))
        for item in items:
            item()
        t("")  # instance father
        self.number(1)  # one element id
        self.number(ele)
        self.number(kind)
        self.number(1)  # N
        t(initial)
        t("")  # workbook file, sheet, range
        t("")
        t("")
        self.number(0)  # no parameters
        t("")  # function text and its rich-text copy
        t("")
        self.number(ele)
        if record:
            record()
        self.number(children)
        if parent is not None:
            t(parent)

    def module(self, name, full, parent, children, items=()):
        self.node(name, full, 1, parent=parent, children=children, items=items)

    def part_source(self, name, full, parent, slot, push, icon=0, items=()):
        def record():
            t, n = self.text, self.number
            t("保存零件 %d" % slot)
            t(name)
            n(slot)
            n(1)  # N
            n(icon)
            t("")  # bill of material
            t("")  # element name
            n(1)  # source type: active
            n(0)
            n(0)
            n(0)
            t(" 0")  # first arrival
            t("-Log(1 - Rnd)")
            n(0)  # no maximum
            for _ in range(6):  # speeds, delays, capacity
                t(" 0")
            for rule in ("", "", push, "", "", ""):
                t(rule)
        self.node(name, full, 4, ele=slot, parent=parent, record=record, items=items)

    def buffer(self, name, full, parent, slot, icon=0, items=()):
        def record():
            t, n = self.text, self.number
            t("保存库存 %d" % slot)
            n(slot)
            n(1)  # N
            n(icon)
            n(1)  # default dwell mode
            n(0)
            n(0)
            n(100000)  # capacity
            t("0")  # threshold
            n(0)
            for _ in range(6):
                t("")
        self.node(name, full, 3, ele=slot, parent=parent, record=record, items=items)

    def machine(self, name, full, parent, slot, cycle, pull, push, icon=0, items=(), setups=(), breakdowns=()):
        """setups: (mode, time, value); breakdowns: (mode, repair time, interval)."""
        def record():
            t, n = self.text, self.number
            t("保存机器 %d" % slot)
            n(slot)
            n(0)  # used
            n(0)  # model
            n(1)  # N
            n(icon)
            n(0)  # push with labour
            t(" 0")  # block time
            t(cycle)
            n(0)
            t("1")  # input quantity
            n(1)
            n(1)  # production machine
            t("")  # new part name
            n(0)
            t("1")  # output quantity
            n(1)
            t("")  # setup time
            for rule in ("", "", "", "", pull, push):
                t(rule)
            for _ in range(6):
                t("")
            n(0)  # labour
            for entries in (setups, breakdowns):
                n(len(entries))
                for mode, time, value in entries:
                    for text in (mode, time, value, "", "", "", ""):
                        t(text)
        self.node(name, full, 2, ele=slot, parent=parent, record=record, items=items)

    def variable(self, name, full, parent, kind, value_text, value):
        def record():
            t, n = self.text, self.number
            t(value)  # the value as a single
            t(value_text)
            t(full)
            n(kind)
            n(1)  # a single value
            n(0)
            n(0)
            n(-2)
        self.node(name, full, kind, parent=parent, initial=value_text, record=record)


class Layout:
    """Where each element of the lines stands on the sheet, and the drawing items that show it:
    a name label and a picture, numbered in the order they are written (the background first)."""

    def __init__(self, records, lines):
        self.r = records
        self.last = 0
        rows = (lines + LINES_PER_ROW - 1) // LINES_PER_ROW
        self.width = 2 * MARGIN + LINES_PER_ROW * ELEMENTS_PER_LINE * PITCH_X
        self.height = 2 * MARGIN + rows * PITCH_Y

    def index(self):
        self.last += 1
        return self.last

    def background(self):
        i = self.index()
        return [lambda: self.r.drawing(i, 10, "MM_Model", 0, 0, width=self.width, height=self.height)]

    def element(self, line, position, name, full, picture):
        """The items of the element at position (0 the source, then buffer and machine by
        station) of line (from 1), and the index of its picture."""
        row, place = divmod(line - 1, LINES_PER_ROW)
        x = MARGIN + (place * ELEMENTS_PER_LINE + position) * PITCH_X
        y = MARGIN + 250 + row * PITCH_Y
        label, icon = self.index(), self.index()
        items = [
            lambda: self.r.drawing(label, 1, full, x, y - 250, colour=LABEL_COLOUR, width=100 + 120 * len(name),
                                   height=370, font=("微软雅黑", "False", 9), text=name),
            lambda: self.r.drawing(icon, 5, full, x, y, width=PICTURE_SIZE, height=PICTURE_SIZE,
                                   text=PICTURES[picture]),
        ]
        return icon, items


class NoLayout:
    """Elements without drawing items."""

    last = 0

    def background(self):
        return []

    def element(self, line, position, name, full, picture):
        return 0, []


def write_model(path, lines, layout):
    """The model of that many lines, with (layout) or without their drawing items; its node count."""
    r = Records()
    shown = Layout(r, lines) if layout else NoLayout()
    count = 1 + lines * NODES_PER_LINE
    r.text("MM_Model")
    r.text("")  # the model's initialize action and its rich-text copy
    r.text("")
    r.text("Model")
    r.text("\\" * 21 + " %d" % count)
    r.text("")  # the custom action and its copy
    r.text("")
    # Breadth first: the model, its lines, their sources and stations, the stations' nodes.
    r.module("Model", "MM_Model", None, lines, items=shown.background())
    for i in range(1, lines + 1):
        r.module("L%d" % i, "MM_Model_L%d" % i, "MM_Model", 1 + STATIONS)
    for i in range(1, lines + 1):
        line = "MM_Model_L%d" % i
        icon, items = shown.element(i, 0, "Src", line + "_Src", "part")
        r.part_source("Src", line + "_Src", line, i, 'push_to = array("%s_S1_B")' % line, icon, items)
        for s in range(1, STATIONS + 1):
            r.module("S%d" % s, "%s_S%d" % (line, s), line, 5)
    for i in range(1, lines + 1):
        line = "MM_Model_L%d" % i
        for s in range(1, STATIONS + 1):
            st = "%s_S%d" % (line, s)
            slot = (i - 1) * STATIONS + s
            nxt = '"%s_S%d_B"' % (line, s + 1) if s < STATIONS else '"ship"'
            icon, items = shown.element(i, 2 * s - 1, "B", st + "_B", "buffer")
            r.buffer("B", st + "_B", st, 5 + slot, icon, items)
            icon, items = shown.element(i, 2 * s, "M", st + "_M", "machine")
            r.machine("M", st + "_M", st, slot, st + "_ct * Rnd * 2", 'pull_from = array("%s_B")' % st,
                      "push_to = array(%s)" % nxt, icon, items)
            r.variable("ct", st + "_ct", st, 6, "0.9", " .9")
            r.variable("n", st + "_n", st, 5, "0", " 0")
            r.variable("tag", st + "_tag", st, 7, "x", " 0")
    r.text("开始保存布局绘图信息")
    r.number(shown.last)
    with open(path, "wb") as f:
        f.write(("\r\n".join(r.lines) + "\r\n").encode("gb18030"))
    return count


def main(argv):
    layout = "--layout" in argv[1:]
    args = [a for a in argv[1:] if a != "--layout"]
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = args[0]
    sizes = [int(a) for a in args[1:]] or ([2000] if layout else [1000, 10000, 30000])
    os.makedirs(folder, exist_ok=True)
    for size in sizes:
        if layout:
            lines = max(1, min(999, round(size / ELEMENTS_PER_LINE)))
            name = "layout_%d.KVsim" % size
        else:
            lines = max(1, min(999, round((size - 1) / NODES_PER_LINE)))
            name = "line_%d.KVsim" % size
        nodes = write_model(os.path.join(folder, name), lines, layout)
        print("%s: %d nodes, %d elements" % (name, nodes, lines * ELEMENTS_PER_LINE))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
