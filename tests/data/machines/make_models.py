#!/usr/bin/python3
"""Writes the machine line models of the time-share tests.

Run once by hand; the tests only read the files:
    /usr/bin/python3 tests/data/machines/make_models.py

shares.KVsim: a line P1 -> B1 -> M1 -> B2 under "Line". P1 makes a part every 5 from 0 and pushes
it to B1; B1 (mode Max, threshold 0) pushes each part on to M1 at once; M1 works 4 with a setup of
2 after every 10 operations and a breakdown of 3 after every 20 of busy time, and pushes to B2
(mode Default, room for 1000). The records are those of benchmarks/make_line_models.py.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "benchmarks"))

from make_line_models import Records  # noqa: E402


def part_source(r, name, full, parent, slot, first, interval, push):
    def record():
        t, n = r.text, r.number
        t("保存零件 %d" % slot)
        t(name)
        n(slot)
        n(1)  # N
        n(0)  # icon
        t("")  # bill of material
        t("")  # batch expression
        n(1)  # active
        n(0)
        n(0)
        n(0)
        t(first)
        t(interval)
        n(0)  # no maximum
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


def main():
    write_line(os.path.join(HERE, "shares.KVsim"), setups=[("Noofoperation", "2", "10")],
               breakdowns=[("BusyTime", "3", "20")])
    return 0


if __name__ == "__main__":
    sys.exit(main())
