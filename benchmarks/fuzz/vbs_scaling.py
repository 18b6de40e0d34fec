#!/usr/bin/env python3
"""Growth checks of hostile inputs that once took quadratic time: a RegExp walk over many matches
(Execute and Replace with Global) and a workbook of many sheets read by MODEL.ReadExcel. Each runs
at a size and at four times that size through vbsrun; the time may grow at most eight times
(linear growth gives about four), else the check fails.

    benchmarks/fuzz/vbs_scaling.py --vbsrun build/dev/bin/vbsrun
"""
import argparse
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

NS_MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
NS_REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
NS_PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'


def workbook(path, sheets):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/'
                   'package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>')
        z.writestr('_rels/.rels', '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="rId1" '
                   'Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (NS_PKG, NS_REL))
        entries = ''.join('<sheet name="S%d" sheetId="%d" r:id="rId%d"/>' % (i, i, i) for i in range(1, sheets + 1))
        z.writestr('xl/workbook.xml', '<?xml version="1.0"?><workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets>'
                   '<definedNames><definedName name="R">S%d!$A$1:$B$1</definedName></definedNames></workbook>'
                   % (NS_MAIN, NS_REL, entries, sheets))
        rels = ''.join('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
                       % (i, NS_REL, i) for i in range(1, sheets + 1))
        z.writestr('xl/_rels/workbook.xml.rels', '<?xml version="1.0"?><Relationships xmlns="%s">%s</Relationships>'
                   % (NS_PKG, rels))
        for i in range(1, sheets + 1):
            z.writestr('xl/worksheets/sheet%d.xml' % i, '<?xml version="1.0"?><worksheet xmlns="%s"><sheetData>'
                       '<row r="1"><c r="A1"><v>%d</v></c><c r="B1"><v>7</v></c></row></sheetData></worksheet>'
                       % (NS_MAIN, i))


def regexp_script(n):
    return ('Set re = New RegExp : re.Global = True : re.Pattern = "a"\n'
            's = String(%d, "a")\n'
            'If re.Execute(s).Count <> %d Then WScript.Quit 3\n'
            'If Len(re.Replace(s, "bb")) <> %d Then WScript.Quit 3\n' % (n, n, 2 * n))


def workbook_script(path, sheets):
    return ("'ARGS: --model\nDim a(2)\nIf MODEL.ReadExcel(\"%s\", \"S%d\", \"R\", a) <> 1 Or a(1) <> %d Then WScript.Quit 3\n"
            % (path, sheets, sheets))


def timed(vbsrun, folder, name, text, model):
    script = Path(folder) / name
    script.write_text(text, encoding='utf-8')
    start = time.perf_counter()
    r = subprocess.run([vbsrun] + (['--model'] if model else []) + [str(script)], capture_output=True, timeout=600)
    took = time.perf_counter() - start
    if r.returncode != 0:
        sys.exit('%s failed (%d): %s' % (name, r.returncode, r.stderr.decode('utf-8', 'replace')))
    return took


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--vbsrun', required=True)
    args = ap.parse_args()
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        base = timed(args.vbsrun, tmp, 'empty.vbs', 'x = 1\n', False)
        checks = []
        for n in (50000, 200000):
            checks.append(('RegExp Global, %d matches' % n, timed(args.vbsrun, tmp, 're%d.vbs' % n, regexp_script(n), False)))
        for n in (2000, 8000):
            path = Path(tmp) / ('book%d.xlsx' % n)
            workbook(path, n)
            checks.append(('workbook of %d sheets' % n, timed(args.vbsrun, tmp, 'wb%d.vbs' % n, workbook_script(path, n), True)))
        for (small, t1), (large, t2) in ((checks[0], checks[1]), (checks[2], checks[3])):
            growth = max(t2 - base, 0.01) / max(t1 - base, 0.01)
            ok = growth <= 8
            failed |= not ok
            print('%-32s %6.2f s  %-32s %6.2f s  growth %.1f (4x the size) %s'
                  % (small, t1, large, t2, growth, 'ok' if ok else 'TOO STEEP'))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
