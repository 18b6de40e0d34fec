#!/usr/bin/python3
"""Writes the terminal fixtures with openpyxl and plain Python, not with our writers.

Run once by hand (Debian: python3-openpyxl); the tests copy the files and never change them:
    /usr/bin/python3 tests/data/terminal/make_terminal.py

- data.bak: the template of a workbook-form project file: every sheet and named range of the
  terminal tables, the tables empty (counts 0). Also written to data/data.bak.
- 数据表_V2.0.xlsx: the terminal data workbook: the template with a send-out record and an annual
  capacity table filled in. Also written to data/ as the program's terminal data workbook.
- tank.KV: a workbook-form project: 3 tanks of 4 columns, 2 pumps of 3 columns.
- tank_foot.KV: tank.KV with the tank range moved to the foot of its sheet (its 17 last rows),
  so that below its corner there is room for 16 rows of a table and its counts.
- terminal.KV: a text-form project (code page 936, CR LF) with the tanks and pumps (form sheets),
  the port entry windows (a paged table of 4 rows on 2 pages), the model parameters (point
  count 5 in row 9) and the running mode (TPA: 1 in row 1, column 5).
"""
import os
import shutil

import openpyxl
from openpyxl.utils import get_column_letter
from openpyxl.workbook.defined_name import DefinedName

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "..", "data")


def area(col, row, cols, rows):
    return "$%s$%d:$%s$%d" % (get_column_letter(col), row, get_column_letter(col + cols - 1), row + rows - 1)


# sheet -> [(range, first column, rows, columns)]
PLACES = {
    "储罐与低压泵": [("储罐与低压泵", 1, 300, 30), ("储罐设计", 32, 31, 20), ("低压泵设计", 53, 31, 20)],
    "码头": [("码头", 1, 40, 30)],
    "接收站": [("terminalPara", 1, 60, 2)],
    "模型参数": [("日历月", 1, 12, 2), ("modelPara", 4, 2, 18), ("running_mode", 23, 2, 9),
             ("保民用关停", 33, 2, 5), ("TPA信息", 39, 10, 4)],
    "汽化器": [("汽化器", 1, 10, 15)],
    "日间限制": [("day_Time", 1, 12, 2)],
    "槽车": [("tanker_Time", 1, 12, 2)],
    "进港时间窗口": [("进港窗口", 1, 750, 4)],
    "出港时间窗口": [("出港窗口", 1, 750, 4)],
    "天气影响": [("weatherJS", 1, 100, 6)],
    "潮汐窗口": [("潮汐窗口", 1, 2, 8)],
    "接收站ADP": [("单站转运船期", 1, 500, 3), ("ADP排船合同", 5, 12, 33), ("接收站ADP", 39, 700, 10)],
    "单站管道需求": [("单站管道需求", 1, 400, 30), ("外输气质", 32, 400, 30)],
    "单站槽车需求": [("单站槽车需求", 1, 400, 30), ("槽车比例", 32, 400, 30)],
    "外输报表": [("外输参数记录", 1, 87, 10), ("年度调运能力", 12, 22, 30)],
}
for n in range(1, 21):
    PLACES["TPA%d_管道需求" % n] = [("TPA%d_管道需求" % n, 1, 400, 30)]
    PLACES["TPA%d_槽车需求" % n] = [("TPA%d_槽车需求" % n, 1, 400, 30), ("TPA%d_槽车比例" % n, 32, 400, 30)]


def template():
    wb = openpyxl.Workbook()
    first = True
    for sheet, ranges in PLACES.items():
        ws = wb.active if first else wb.create_sheet(sheet)
        ws.title = sheet
        first = False
        for name, col, rows, cols in ranges:
            ref = "'%s'!%s" % (sheet, area(col, 1, cols, rows))
            wb.defined_names.append(DefinedName(name, attr_text=ref))
    tanks = wb["储罐与低压泵"]
    for col in (32, 53):  # empty tank and pump tables: 0 rows, 0 columns
        tanks.cell(row=1, column=col, value=0)
        tanks.cell(row=1, column=col + 1, value=0)
    return wb


def put_table(ws, col, rows, top=1):
    ws.cell(row=top, column=col, value=len(rows))
    ws.cell(row=top, column=col + 1, value=len(rows[0]))
    for i, row in enumerate(rows):
        for j, v in enumerate(row):
            ws.cell(row=top + i + 1, column=col + j, value=v)


SHEET_ROWS = 1048576


def foot_project():
    wb = template()
    tanks = wb["储罐与低压泵"]
    top = SHEET_ROWS - 16
    tanks.cell(row=1, column=32, value=None)
    tanks.cell(row=1, column=33, value=None)
    wb.defined_names.delete("储罐设计")
    wb.defined_names.append(DefinedName("储罐设计", attr_text="'储罐与低压泵'!" + area(32, top, 20, 17)))
    put_table(tanks, 32, TANKS, top)
    put_table(tanks, 53, PUMPS)
    return wb


TANKS = [["T1", 160000, 0.5, 3], ["T2", 160000, 0.6, 3], ["T3", 200000, 0.4, 4]]
PUMPS = [["P1", 450, 2], ["P2", 400, 3]]
# The annual capacity table: single-station output, TPA output, then three TPA users.
CAPACITY = [
    [1000000, 1200000, 1100000, 1300000, 1250000],
    [900000, 950000, 1000000, 980000, 1020000],
    [0.5, 0.6, 0.7, 0.8, 0.9],
    [0.2, 0.3, 0.4, 0.3, 0.2],
    [1, 0.9, 0.8, 0.7, 0.6],
]


def data_book(wb):
    out = wb["外输报表"]
    out.cell(row=1, column=1, value="外输量")
    for j in range(2, 11):
        out.cell(row=1, column=j, value=j * 10)
    out.cell(row=2, column=1, value="压力")
    out.cell(row=2, column=3, value=7.5)
    out.cell(row=87, column=10, value="末")
    for i, row in enumerate(CAPACITY):
        for j, v in enumerate(row):
            out.cell(row=i + 1, column=12 + j, value=v)


def number(v):
    return " %d" % v if v >= 0 else "%d" % v


def text_project():
    lines = []

    def record(k, mode, rows, bengID=1000, pages=None):
        cols = len(rows[0]) if rows else 0
        lines.extend([number(len(rows)), number(cols), number(k), number(0), number(mode), number(0)])
        for row in rows:
            lines.append("".join(str(c) + "\\" for c in row))
        lines.append(number(bengID))
        lines.append(number(len(rows)))
        lines.extend([" 1"] * len(rows))
        if mode == 2:
            page_rows, spans = pages
            lines.extend([number(len(rows)), number(page_rows), number(len(spans))])
            for a, b in spans:
                lines.extend([number(a), number(b)])

    records = [
        (1, 1, TANKS, 1000, None),
        (2, 1, PUMPS, 1000, None),
        (8, 2, [[1, 8, 30], [2, 9, 0], [3, 8, 0], [4, 10, 15]], 1000, (2, [(1, 2), (3, 4)])),
        (12, 1, [[v] for v in [10, 8, 5, 4, 3, 2, 120, 8, 5, 90, 0, 10, 3, 0.5, 18, 8.5, 22, 5]], 1000, None),
        (13, 1, [[0, 0, 0, 0, 1, 0, 0, 0, 0]], 1000, None),
    ]
    lines.append(number(len(records)))
    for k, mode, rows, beng, pages in records:
        record(k, mode, rows, beng, pages)
    lines.append("开始保存仿真结果数据")
    lines.append(number(0))
    with open(os.path.join(HERE, "terminal.KV"), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("gbk"))


def main():
    wb = template()
    wb.save(os.path.join(HERE, "data.bak"))
    shutil.copy(os.path.join(HERE, "data.bak"), os.path.join(DATA, "data.bak"))
    wb = template()
    data_book(wb)
    wb.save(os.path.join(HERE, "数据表_V2.0.xlsx"))
    shutil.copy(os.path.join(HERE, "数据表_V2.0.xlsx"), os.path.join(DATA, "数据表_V2.0.xlsx"))
    wb = template()
    tanks = wb["储罐与低压泵"]
    put_table(tanks, 32, TANKS)
    put_table(tanks, 53, PUMPS)
    wb.save(os.path.join(HERE, "tank.KV"))
    foot_project().save(os.path.join(HERE, "tank_foot.KV"))
    text_project()


if __name__ == "__main__":
    main()
