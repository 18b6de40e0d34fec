#!/usr/bin/python3
"""Writes the data workbook of the export and chooser tests with openpyxl, not with our writer.

Run once by hand (Debian: python3-openpyxl); the tests copy the file and never change it:
    /usr/bin/python3 tests/data/workbook/make_bound.py

Sheet "数据" holds the ranges variables are bound to, sheet "其他" cells and a formula the export
must leave as they are, sheet "空表" no names at all.

constant.xlsx: one range name and one name that stands for a constant, which the chooser cannot
list.
"""
import os

import openpyxl
from openpyxl.workbook.defined_name import DefinedName

HERE = os.path.dirname(os.path.abspath(__file__))


def bound():
    wb = openpyxl.Workbook()
    data = wb.active
    data.title = "数据"
    data["A1"] = "单值"
    data["B1"] = 0
    data["A2"] = "文本"
    data["B2"] = "old"
    for r in range(4, 7):  # a column of three cells
        data.cell(row=r, column=1, value=-1)
    for c in range(1, 11):  # a row of ten cells
        data.cell(row=8, column=c, value=-1)
    for r in range(10, 13):  # a table of three rows and two columns
        for c in range(1, 3):
            data.cell(row=r, column=c, value=-1)
    data["D1"] = "保留"
    other = wb.create_sheet("其他")
    other["A1"] = "不变"
    other["B2"] = 3.25
    other["C3"] = "=B2*2"
    wb.create_sheet("空表")
    for name, ref in [
        ("single", "'数据'!$B$1"),
        ("label", "'数据'!$B$2"),
        ("column3", "'数据'!$A$4:$A$6"),
        ("rowTen", "'数据'!$A$8:$J$8"),
        ("table3x2", "'数据'!$A$10:$B$12"),
        ("otherCell", "'其他'!$B$2"),
        ("otherBlock", "'其他'!$A$5:$D$9"),
    ]:
        wb.defined_names.append(DefinedName(name, attr_text=ref))
    wb.save(os.path.join(HERE, "bound.xlsx"))


def constant():
    wb = openpyxl.Workbook()
    wb.active.title = "数据"
    wb.defined_names.append(DefinedName("single", attr_text="'数据'!$B$1"))
    wb.defined_names.append(DefinedName("rate", attr_text="0.05"))
    wb.save(os.path.join(HERE, "constant.xlsx"))


if __name__ == "__main__":
    bound()
    constant()
