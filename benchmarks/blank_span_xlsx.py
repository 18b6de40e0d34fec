#!/usr/bin/env python3
"""Writes a workbook whose sheets hold a few stored cells and a long span of blank cells.

    blank_span_xlsx.py OUT.xlsx [BLANK_MB] [SHEETS]

Each sheet starts with a small table (20 rows of a number, a text and a formula result) and goes on
with rows of formatted blank cells (<c s="1"/>, as a writer leaves a formatted but empty area) until
the sheets together hold BLANK_MB megabytes (default 250) of them; 3 sheets by default. Blank rows
compress to almost nothing, so the package stays small. BLANK_MB 0 writes the same stored cells
without the span. Nothing but the standard library.
"""
import sys
import zipfile

MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
BLANKS_PER_ROW = 200


def content_types(sheets):
    overrides = "".join(
        f'<Override PartName="/xl/worksheets/sheet{i}.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        for i in range(1, sheets + 1))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/styles.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
            + overrides + '</Types>')


def workbook(sheets):
    entries = "".join(f'<sheet name="Sheet{i}" sheetId="{i}" r:id="rId{i}"/>' for i in range(1, sheets + 1))
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<workbook xmlns="{MAIN_NS}" xmlns:r="{REL_NS}"><sheets>{entries}</sheets></workbook>')


def workbook_rels(sheets):
    rels = "".join(f'<Relationship Id="rId{i}" Type="{REL_NS}/worksheet" Target="worksheets/sheet{i}.xml"/>'
                   for i in range(1, sheets + 1))
    rels += f'<Relationship Id="rId{sheets + 1}" Type="{REL_NS}/styles" Target="styles.xml"/>'
    return f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG_REL_NS}">{rels}</Relationships>'


STYLES = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<styleSheet xmlns="{MAIN_NS}">'
          '<fonts count="1"><font/></fonts><fills count="2"><fill/><fill/></fills><borders count="1"><border/></borders>'
          '<cellStyleXfs count="1"><xf/></cellStyleXfs>'
          '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
          '<xf numFmtId="0" fontId="0" fillId="1" borderId="0" xfId="0" applyFill="1"/></cellXfs>'
          '</styleSheet>')

ROOT_RELS = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG_REL_NS}">'
             f'<Relationship Id="rId1" Type="{REL_NS}/officeDocument" Target="xl/workbook.xml"/></Relationships>')

STORED_ROWS = 20


def write_sheet(out, blank_bytes):
    out.write((f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="{MAIN_NS}">'
               '<sheetData>').encode())
    for r in range(1, STORED_ROWS + 1):
        out.write((f'<row r="{r}"><c r="A{r}"><v>{r * 1.5}</v></c>'
                   f'<c r="B{r}" t="inlineStr"><is><t>item {r}</t></is></c>'
                   f'<c r="C{r}"><f>A{r}*2</f><v>{r * 3.0}</v></c></row>').encode())
    row = ("<row>" + '<c s="1"/>' * BLANKS_PER_ROW + "</row>").encode()
    written = 0
    while written < blank_bytes:
        out.write(row)
        written += len(row)
    out.write(b"</sheetData></worksheet>")
    return written


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    blank_mb = float(sys.argv[2]) if len(sys.argv) > 2 else 250.0
    sheets = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    per_sheet = int(blank_mb * 1e6 / sheets)
    blank = 0
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        z.writestr("[Content_Types].xml", content_types(sheets))
        z.writestr("_rels/.rels", ROOT_RELS)
        z.writestr("xl/workbook.xml", workbook(sheets))
        z.writestr("xl/_rels/workbook.xml.rels", workbook_rels(sheets))
        z.writestr("xl/styles.xml", STYLES)
        for i in range(1, sheets + 1):
            with z.open(f"xl/worksheets/sheet{i}.xml", "w", force_zip64=True) as out:
                blank += write_sheet(out, per_sheet)
    print(f"{path}: {sheets} sheets, {STORED_ROWS * 3 * sheets} stored cells, {blank / 1e6:.0f} MB of blank cells")


if __name__ == "__main__":
    main()
