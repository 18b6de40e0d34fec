#!/usr/bin/env python3
"""Mutation probe of the script engine.

Makes COUNT scripts from the conformance files of tests/vbscript by random mutations (lines
deleted, doubled, swapped or taken from another file; tokens replaced by other tokens, keywords,
extreme numbers; a hostile snippet spliced in), runs each through vbsrun with a time limit and an
address-space limit, and counts how they end: clean, script error, signal, hang. A script that
ends by a signal or runs past the limit is kept in OUT/findings with its output. A hang is sampled
with gdb: where the engine is still running statements (a loop or a recursion the mutation made
endless: the script asks for it) it counts as a script loop; elsewhere it runs again with ten
times the limit and counts as slow when it ends then, as a hang when it does not.

    benchmarks/fuzz/vbs_mutate.py --vbsrun build/dev/bin/vbsrun [--count 20000] [--seed 1]
        [--timeout 5] [--jobs N] [--out build/vbs_mutate]
"""
import argparse
import concurrent.futures
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TOKEN = re.compile(r'"(?:[^"\n]|"")*"|&[hHoO][0-9A-Fa-f]+&?|\d+(?:\.\d*)?(?:[eE][-+]?\d+)?|#[^#\n]*#|'
                   r'[A-Za-z_][A-Za-z0-9_]*|<>|<=|>=|[-+*/\\^&=<>().,:_]|\s+|.', re.S)
KEYWORDS = ['If', 'Then', 'Else', 'End', 'Sub', 'Function', 'Class', 'Dim', 'ReDim', 'Preserve', 'Erase',
            'For', 'Each', 'In', 'Next', 'Do', 'Loop', 'While', 'Wend', 'Until', 'Select', 'Case', 'With',
            'Set', 'Nothing', 'Null', 'Empty', 'Me', 'New', 'Not', 'And', 'Or', 'Xor', 'Eqv', 'Imp', 'Is',
            'Mod', 'Call', 'Exit', 'On', 'Error', 'Resume', 'Goto', 'Property', 'Get', 'Let', 'Public',
            'Private', 'Default', 'Const', 'Execute', 'Eval', 'ExecuteGlobal', 'GetRef', 'Array',
            'CreateObject', 'RegExp', 'Err', 'True', 'False', 'Option', 'Explicit', 'Randomize', 'To', 'Step']
EXTREMES = ['0', '-1', '1', '32767', '32768', '-32768', '2147483647', '-2147483648', '2147483648',
            '1e308', '-1e308', '1e-400', '&hFFFF', '&h7FFFFFFF', '&H80000000', '0.5', '1.5', '""',
            '"x"', 'Null', 'Empty', 'Nothing', 'True', '#1/1/100#', '#12/31/9999#', '60', '65536']
# Hostile snippets: deep texts, structures deep or cyclic, arrays changed inside their own
# subscripts, patterns and texts that grow.
SNIPPETS = [
    'Execute "x = 1" & String(200000, "+") & "1"',
    'Execute "x = 1" & Replace(String(100000, "."), ".", "+1")',
    'Execute "x = y" & Replace(String(100000, "."), ".", ".a")',
    'x = Eval(String(100000, "(") & "1" & String(100000, ")"))',
    'Dim zz : zz = Empty : For zi = 1 To 100000 : zz = Array(zz) : Next',
    'Set zd = CreateObject("Scripting.Dictionary") : zd.Add "me", zd : Set zd = Nothing',
    'Function zf() : ReDim za(3) : zf = 1 : End Function : ReDim za(1) : za(zf()) = "v" : x = za(zf())',
    'Function zg() : Erase za : zg = 0 : End Function : ReDim za(1) : za(zg()) = 1',
    'Function zh() : za = 5 : zh = 0 : End Function : ReDim za(1) : x = za(zh())',
    'Set zr = New RegExp : zr.Global = True : zr.Pattern = "a" : x = zr.Replace(String(100000, "a"), "bb")',
    'Set zr = New RegExp : zr.Global = True : zr.Pattern = "" : x = zr.Execute(String(50000, "a")).Count',
    'Function zrec(n) : zrec = zrec(n + 1) : End Function : x = zrec(1)',
    'x = String(100000000, "x") : x = x & x',
    'ReDim zb(10000000) : zb(1) = zb',
    'Class ZC : Public n : Sub Class_Terminate : Set zkeep = Me : End Sub : End Class : Set zc1 = New ZC : Set zc1 = Nothing',
    'Class ZL : Public nx : End Class : Set zh1 = Nothing : For zi = 1 To 50000 : Set zn = New ZL : Set zn.nx = zh1 : Set zh1 = zn : Next : Set zn = Nothing : Set zh1 = Nothing',
    'x = Split(String(100000, ","), ",") : x = Join(x, String(100, "y"))',
    'On Error Resume Next',
    'On Error GoTo 0',
    'Execute "Sub zs : zs : End Sub" : zs',
    'x = CDbl("1e309") : x = CLng(2147483648#) : x = CInt(-32769)',
    'x = Mid("abc", 2147483647, 2147483647) : x = InStr(2147483647, "a", "a") : x = Space(-1)',
    'x = FormatNumber(1e308, 300) : x = Round(1e308, 300) : x = Left("a", -1)',
    'ReDim Preserve za(2147483647)',
    'x = DateAdd("yyyy", 100000, Now) : x = DateSerial(100000, 1, 1)',
]


def tokens(text):
    return TOKEN.findall(text)


def mutate(rng, text, others):
    lines = text.split('\n')
    for _ in range(rng.randint(1, 4)):
        op = rng.randrange(10)
        if op == 0 and len(lines) > 1:
            del lines[rng.randrange(len(lines))]
        elif op == 1:
            i = rng.randrange(len(lines))
            lines.insert(i, lines[i])
        elif op == 2 and len(lines) > 2:
            i = rng.randrange(len(lines) - 1)
            lines[i], lines[i + 1] = lines[i + 1], lines[i]
        elif op == 3:
            other = rng.choice(others).split('\n')
            lines.insert(rng.randrange(len(lines) + 1), rng.choice(other))
        elif op == 4:
            lines.insert(rng.randrange(len(lines) + 1), rng.choice(SNIPPETS))
        else:
            i = rng.randrange(len(lines))
            toks = tokens(lines[i])
            if not toks:
                continue
            j = rng.randrange(len(toks))
            kind = rng.randrange(5)
            if kind == 0:
                toks[j] = rng.choice(EXTREMES)
            elif kind == 1:
                toks[j] = ' ' + rng.choice(KEYWORDS) + ' '
            elif kind == 2:
                del toks[j]
            elif kind == 3:
                toks.insert(j, toks[j])
            else:
                pool = tokens(rng.choice(others))
                toks[j] = rng.choice(pool) if pool else toks[j]
            lines[i] = ''.join(toks)
    return '\n'.join(lines)


def limit_memory():
    # A script that grows without end meets "out of memory" (7), not the machine's limit.
    resource.setrlimit(resource.RLIMIT_AS, (3 << 30, 3 << 30))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def sample_stack(pid):
    try:
        r = subprocess.run(['gdb', '-batch', '-p', str(pid), '-ex', 'bt 60'], capture_output=True,
                           text=True, timeout=60)
        return r.stdout
    except Exception as e:  # noqa: BLE001 - a failed sample is reported as such
        return 'no sample: %s' % e


def running_statements(stack):
    # The time goes to a loop or a recursion of the script: a loop statement of the engine, or
    # three or more script calls, on the stack. A library call that never returns elsewhere is
    # a hang.
    frames = [l for l in stack.splitlines() if l.startswith('#')]
    if any(re.search(r'kova::vbs::.*\b(For|ForEach|Do|Wend|While)Stmt::exec', f) for f in frames):
        return True
    return sum(1 for f in frames if 'Engine::callProc' in f) >= 3


def run_one(args, idx, script, opts):
    path = Path(args.out) / 'scripts' / ('m%05d.vbs' % idx)
    path.write_text(script, encoding='utf-8')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    p = subprocess.Popen([args.vbsrun] + opts + [str(path)], stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, env=env,
                         preexec_fn=None if args.no_limit else limit_memory, start_new_session=True)
    try:
        _, err = p.communicate(timeout=args.timeout)
    except subprocess.TimeoutExpired:
        stacks = [sample_stack(p.pid) for _ in range(2)]
        os.killpg(p.pid, signal.SIGKILL)
        p.communicate()
        kind = 'loop' if all(running_statements(s) for s in stacks) else 'hang'
        if kind == 'hang' and finishes(args, path, opts, env):
            kind = 'slow'
        keep(args, path, kind, '\n----\n'.join(stacks))
        return kind
    if p.returncode < 0:
        keep(args, path, 'signal', 'signal %d\n%s' % (-p.returncode, err.decode('utf-8', 'replace')))
        return 'signal'
    path.unlink()
    return 'clean' if p.returncode == 0 else 'error'


def finishes(args, path, opts, env):
    # Given ten times the limit, it ends: slow work the script asked for, not a hang.
    try:
        subprocess.run([args.vbsrun] + opts + [str(path)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       stdin=subprocess.DEVNULL, env=env, preexec_fn=None if args.no_limit else limit_memory,
                       timeout=args.timeout * 10)
        return True
    except subprocess.TimeoutExpired:
        return False


def keep(args, path, kind, detail):
    dest = Path(args.out) / 'findings' / ('%s-%s' % (kind, path.name))
    shutil.move(str(path), dest)
    dest.with_suffix('.txt').write_text(detail, encoding='utf-8')


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--vbsrun', required=True)
    ap.add_argument('--count', type=int, default=20000)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--timeout', type=float, default=5.0)
    ap.add_argument('--jobs', type=int, default=max(1, (os.cpu_count() or 2) // 2))
    ap.add_argument('--out', default=str(ROOT / 'build' / 'vbs_mutate'))
    ap.add_argument('--no-limit', action='store_true', help='no address-space limit (sanitizer builds)')
    args = ap.parse_args()
    args.vbsrun = str(Path(args.vbsrun).resolve())
    out = Path(args.out)
    shutil.rmtree(out, ignore_errors=True)
    (out / 'scripts').mkdir(parents=True)
    (out / 'findings').mkdir()
    sources = sorted((ROOT / 'tests' / 'vbscript').glob('*.vbs'))
    texts = [s.read_text(encoding='utf-8') for s in sources]
    rng = random.Random(args.seed)
    counts = {'clean': 0, 'error': 0, 'signal': 0, 'hang': 0, 'loop': 0, 'slow': 0}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = []
        for i in range(args.count):
            k = rng.randrange(len(texts))
            opts = ['--model'] if texts[k].startswith("'ARGS: --model") else []
            futures.append(pool.submit(run_one, args, i, mutate(rng, texts[k], texts), opts))
        for n, f in enumerate(concurrent.futures.as_completed(futures), 1):
            counts[f.result()] += 1
            if n % 1000 == 0:
                print('%d scripts: %s' % (n, counts), flush=True)
    print('%d scripts from %d conformance files (seed %d, %.0f s each at most): %d clean, %d script '
          'errors, %d signals, %d hangs, %d endless script loops, %d slow (ended within ten times the '
          'limit; findings in %s)'
          % (args.count, len(texts), args.seed, args.timeout, counts['clean'], counts['error'],
             counts['signal'], counts['hang'], counts['loop'], counts['slow'], out / 'findings'))
    return 1 if counts['signal'] or counts['hang'] else 0


if __name__ == '__main__':
    sys.exit(main())
