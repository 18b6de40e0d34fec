#!/usr/bin/python3
"""Writes the machine line models of the time-share tests.

Run once by hand; the tests only read the files:
    /usr/bin/python3 tests/data/machines/make_models.py

shares.KVsim: a line P1 -> B1 -> M1 -> B2 under "Line". P1 makes a part every 5 from 0 and pushes
it to B1; B1 (mode Max, threshold 0) pushes each part on to M1 at once; M1 works 4 with a setup of
2 after every 10 operations and a breakdown of 3 after every 20 of busy time, and pushes to B2
(mode Default, room for 1000). The records are those of benchmarks/make_line_models.py.

two_sources.KVsim: under "Line", A makes a part every 10 from 0 and B one every 10 from 5, both
pushing straight into M1, which works 2 with a "Part changed" setup of 3 and ships its parts.

With a folder, also writes there the variants of the set-up comparison (not used by the tests):
two sources pushing into a buffer that pushes into (or is pulled by) the machine, and the line
P1 (every 7 from 0), P2 (every 17 from 2) -> B1 -> M1 (4) -> B2 -> M2 (3, "Part changed" setup
of 2, breakdown of 8 after every 60 of busy time), with M2 fed by B2's push or pulling; and
an opening stock of 30 000 or 300 000 parts made at 0 that passes nine buffers (mode Max,
threshold 0) at once and leaves the model.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "benchmarks"))

from make_line_models import Records  # noqa: E402


def part_source(r, name, full, parent, slot, first, interval, push, batch="", limit=0):
    def record():
        t, n = r.text, r.number
        t("保存零件 %d" % slot)
        t(name)
        n(slot)
        n(1)  # N
        n(0)  # icon
        t("")  # bill of material
        t(batch)  # batch expression
        n(1)  # active
        n(0)
        n(0)
        n(0)
        t(first)
        t(interval)
        n(limit)  # maximum, 0 for none
        for _ in range(6):
            t(" 0")
        for rule in ("", "", push, "", "", ""):
            t(rule)
    r.node(name, full, 4, ele=slot, parent=parent, record=record)


def buffer(r, name, full, parent, slot, mode, threshold, capacity, push=""):
    def record():
        t, n = r.text, r.number
        t("保存库存 %d" % slot)
        n(slot)
        n(1)  # N
        n(0)  # icon
        n(mode)
        n(0)
        n(0)
        n(capacity)
        t(threshold)
        n(0)  # ordinary
        for rule in ("", "", push, "", "", ""):
            t(rule)
    r.node(name, full, 3, ele=slot, parent=parent, record=record)


def machine(r, name, full, parent, slot, cycle, push, setups=(), breakdowns=()):
    r.machine(name, full, parent, slot, cycle, "", push, setups=setups, breakdowns=breakdowns)


def write_line(path, setups=(), breakdowns=(), first=" 0"):
    r = Records()
    r.text("MM_Model")
    r.text("")
    r.text("")
    r.text("Model")
    r.text("\\" * 21 + " 6")
    r.text("")
    r.text("")
    r.module("Model", "MM_Model", None, 1)
    line = "MM_Model_Line"
    r.module("Line", line, "MM_Model", 4)
    part_source(r, "P1", line + "_P1", line, 4, first, "5", 'push_to = array("%s_B1")' % line)
    buffer(r, "B1", line + "_B1", line, 6, 3, "0", 1000, 'push_to = array("%s_M1")' % line)
    machine(r, "M1", line + "_M1", line, 1, "4", 'push_to = array("%s_B2")' % line, setups, breakdowns)
    buffer(r, "B2", line + "_B2", line, 7, 1, "0", 1000)
    r.text("开始保存布局绘图信息")
    r.number(0)
    with open(path, "wb") as f:
        f.write(("\r\n".join(r.lines) + "\r\n").encode("gb18030"))


def write_elements(path, writers):
    """A model of one module "Line" holding the elements the writers write, in their order."""
    r = Records()
    r.text("MM_Model")
    r.text("")
    r.text("")
    r.text("Model")
    r.text("\\" * 21 + " %d" % (2 + len(writers)))
    r.text("")
    r.text("")
    r.module("Model", "MM_Model", None, 1)
    line = "MM_Model_Line"
    r.module("Line", line, "MM_Model", len(writers))
    for write in writers:
        write(r, line)
    r.text("开始保存布局绘图信息")
    r.number(0)
    with open(path, "wb") as f:
        f.write(("\r\n".join(r.lines) + "\r\n").encode("gb18030"))


def to(line, name):
    return 'push_to = array("%s_%s")' % (line, name)


def source(name, slot, first, interval, dest):
    return lambda r, line: part_source(r, name, line + "_" + name, line, slot, first, interval, to(line, dest))


def pushing_buffer(name, slot, dest):
    return lambda r, line: buffer(r, name, line + "_" + name, line, slot, 3, "0", 1000, to(line, dest))


def waiting_buffer(name, slot):
    return lambda r, line: buffer(r, name, line + "_" + name, line, slot, 1, "0", 1000)


def a_machine(name, slot, cycle, push, pull="", setups=(), breakdowns=()):
    def write(r, line):
        r.machine(name, line + "_" + name, line, slot, cycle, pull and 'pull_from = array("%s_%s")' % (line, pull),
                  push if push == 'push_to = array("ship")' else to(line, push), setups=setups,
                  breakdowns=breakdowns)
    return write


SHIP = 'push_to = array("ship")'
PART_CHANGE_3 = [("Partchanged", "3", "")]


def two_sources(via):
    """A (every 10 from 0) and B (every 10 from 5) into M1 (2, part change 3): straight, through
    a pushing buffer, or through a buffer M1 pulls from."""
    dest = "M1" if via == "machine" else "B1"
    writers = [source("A", 4, " 0", "10", dest), source("B", 5, " 5", "10", dest)]
    if via == "buffer":
        writers.append(pushing_buffer("B1", 6, "M1"))
    elif via == "pull":
        writers.append(waiting_buffer("B1", 6))
    writers.append(a_machine("M1", 1, "2", SHIP, "B1" if via == "pull" else "", PART_CHANGE_3))
    return writers


def second_stage(via):
    """P1 (7 from 0), P2 (17 from 2) -> B1 -> M1 (4) -> B2 -> M2 (3, part change 2, breakdown of
    8 after 60 busy), M2 fed by B2's push or pulling from it."""
    m2 = a_machine("M2", 2, "3", SHIP, "B2" if via == "pull" else "", [("Partchanged", "2", "")],
                   [("BusyTime", "8", "60")])
    b2 = pushing_buffer("B2", 7, "M2") if via == "buffer" else waiting_buffer("B2", 7)
    return [source("P1", 4, " 0", "7", "B1"), source("P2", 5, " 2", "17", "B1"), pushing_buffer("B1", 6, "M1"),
            a_machine("M1", 1, "4", "B2"), b2, m2]


def opening_stock(parts, batch, interval):
    """parts made at 0 in batches, through B1 ... B9 (mode Max, threshold 0) and shipped."""
    def write_source(r, line):
        part_source(r, "P", line + "_P", line, 4, " 0", interval, to(line, "B1"), batch, parts)
    writers = [write_source]
    for k in range(1, 10):
        nxt = 'push_to = array("ship")' if k == 9 else to("MM_Model_Line", "B%d" % (k + 1))
        writers.append(lambda r, line, k=k, nxt=nxt: buffer(r, "B%d" % k, "%s_B%d" % (line, k), line, 5 + k, 3, "0",
                                                              parts, nxt))
    return writers


def main():
    write_line(os.path.join(HERE, "shares.KVsim"), setups=[("Noofoperation", "2", "10")],
               breakdowns=[("BusyTime", "3", "20")])
    write_elements(os.path.join(HERE, "two_sources.KVsim"), two_sources("machine"))
    if len(sys.argv) > 1:
        folder = sys.argv[1]
        os.makedirs(folder, exist_ok=True)
        for via in ("machine", "buffer", "pull"):
            write_elements(os.path.join(folder, "two_sources_%s.KVsim" % via), two_sources(via))
        for via in ("buffer", "pull"):
            write_elements(os.path.join(folder, "second_stage_%s.KVsim" % via), second_stage(via))
        write_elements(os.path.join(folder, "opening_stock_30000.KVsim"), opening_stock(30000, "30000", "1"))
        write_elements(os.path.join(folder, "opening_stock_300000.KVsim"), opening_stock(300000, "3000", "0"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
