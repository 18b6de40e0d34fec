#!/usr/bin/env python3
"""Writes the line models of the model-size benchmark (bench_modelsize) into a folder.

line_<N>.KVsim holds about N nodes: under "Model", lines L1, L2, ... of five stations each, fed by
a part source of their own (exponential inter-arrival times of mean 1). A station is a module with
a buffer, a machine that pulls from it, and three variables (a real cycle time, an integer, a
text); the machine's cycle time reads its station's variable, and it pushes to the next station's
buffer, the last one to "ship". A line is 32 nodes; the element arrays bound a model to at most 999
lines (5000 machines and buffers, 1000 part sources with the system's own).

    make_line_models.py FOLDER [N ...]      (default sizes 1000 10000 30000)
"""
import os
import sys

STATIONS = 5
NODES_PER_LINE = 2 + STATIONS * 6


class Records:
    """The lines of a model file in the layout the model reader reads (code page 936, CR LF)."""

    def __init__(self):
        self.lines = []

    def text(self, s=""):
        self.lines.append(s)

    def number(self, n):
        # Number lines: a blank stands where a minus sign would.
        self.lines.append(("%d" % n) if n < 0 else (" %d" % n))

    def node(self, name, full, kind, ele=0, initial="", parent=None, children=0, record=None):
        t = self.text
        t(name)
        t(full)
        self.number(0)  # no drawing items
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

    def module(self, name, full, parent, children):
        self.node(name, full, 1, parent=parent, children=children)

    def part_source(self, name, full, parent, slot, push):
        def record():
            t, n = self.text, self.number
            t("保存零件 %d" % slot)
            t(name)
            n(slot)
            n(1)  # N
            n(0)  # icon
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
        self.node(name, full, 4, ele=slot, parent=parent, record=record)

    def buffer(self, name, full, parent, slot):
        def record():
            t, n = self.text, self.number
            t("保存库存 %d" % slot)
            n(slot)
            n(1)  # N
            n(0)  # icon
            n(1)  # default dwell mode
            n(0)
            n(0)
            n(100000)  # capacity
            t("0")  # threshold
            n(0)
            for _ in range(6):
                t("")
        self.node(name, full, 3, ele=slot, parent=parent, record=record)

    def machine(self, name, full, parent, slot, cycle, pull, push):
        def record():
            t, n = self.text, self.number
            t("保存机器 %d" % slot)
            n(slot)
            n(0)  # used
            n(0)  # model
            n(1)  # N
            n(0)  # icon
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
            n(0)  # setups
            n(0)  # breakdowns
        self.node(name, full, 2, ele=slot, parent=parent, record=record)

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


def write_model(path, size):
    lines = max(1, min(999, round((size - 1) / NODES_PER_LINE)))
    r = Records()
    count = 1 + lines * NODES_PER_LINE
    r.text("MM_Model")
    r.text("")  # the model's initialize action and its rich-text copy
    r.text("")
    r.text("Model")
    r.text("\\" * 21 + " %d" % count)
    r.text("")  # the custom action and its copy
    r.text("")
    # Breadth first: the model, its lines, their sources and stations, the stations' nodes.
    r.module("Model", "MM_Model", None, lines)
    for i in range(1, lines + 1):
        r.module("L%d" % i, "MM_Model_L%d" % i, "MM_Model", 1 + STATIONS)
    for i in range(1, lines + 1):
        line = "MM_Model_L%d" % i
        r.part_source("Src", line + "_Src", line, i, 'push_to = array("%s_S1_B")' % line)
        for s in range(1, STATIONS + 1):
            r.module("S%d" % s, "%s_S%d" % (line, s), line, 5)
    for i in range(1, lines + 1):
        line = "MM_Model_L%d" % i
        for s in range(1, STATIONS + 1):
            st = "%s_S%d" % (line, s)
            slot = (i - 1) * STATIONS + s
            nxt = '"%s_S%d_B"' % (line, s + 1) if s < STATIONS else '"ship"'
            r.buffer("B", st + "_B", st, 5 + slot)
            r.machine("M", st + "_M", st, slot, st + "_ct * Rnd * 2", 'pull_from = array("%s_B")' % st,
                      "push_to = array(%s)" % nxt)
            r.variable("ct", st + "_ct", st, 6, "0.9", " .9")
            r.variable("n", st + "_n", st, 5, "0", " 0")
            r.variable("tag", st + "_tag", st, 7, "x", " 0")
    r.text("开始保存布局绘图信息")
    r.number(0)
    with open(path, "wb") as f:
        f.write(("\r\n".join(r.lines) + "\r\n").encode("gb18030"))
    return count


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    folder = argv[1]
    sizes = [int(a) for a in argv[2:]] or [1000, 10000, 30000]
    os.makedirs(folder, exist_ok=True)
    for size in sizes:
        nodes = write_model(os.path.join(folder, "line_%d.KVsim" % size), size)
        print("line_%d.KVsim: %d nodes" % (size, nodes))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
