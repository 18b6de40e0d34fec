#!/usr/bin/env python3
"""Groups a target's source files into unity files (each includes a few neighbouring sources) so
that no file of a group can change what another one means.

A source's file-scope helpers (anonymous namespaces, statics, its own functions, types,
constants, aliases and macros) become visible to the files after it in a unity file. A helper
of one name and another signature would then take part in the later file's overload resolution
without any error. So two files go together only when neither names anything the other declares
at file scope; a using-directive carries into every later file, so a file may follow it only
when it has the same directive; a macro is undefined after its file. Files that set macros
before their headers, change the compiler's state (#pragma) or include sources stay alone.

The reading is a token scan, not a parser: it may see a declaration where there is none (a group
then breaks early) and is written not to miss one.

  unity_groups.py count --list FILE [--max N] [--bytes B]
      prints the number of groups the sources need now
  unity_groups.py write --list FILE --name NAME --out DIR --count K [--max N] [--bytes B]
      writes DIR/NAME_0.cpp ... NAME_{K-1}.cpp (files that would not change are left alone, so
      nothing recompiles for nothing); fails when the sources need more than K groups
  unity_groups.py check --list FILE [--max N] [--bytes B]
      prints each group and the reasons that broke groups (for a reader of the build)

FILE holds one source path a line, relative to the source folder (the working directory).
"""
import argparse
import os
import re
import sys

KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false final float for friend goto if inline int long mutable namespace new noexcept not
not_eq nullptr operator or or_eq override private protected public register reinterpret_cast
requires return short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while xor xor_eq
""".split())
CLASS_KEYS = {"class", "struct", "union", "enum"}
# GoogleTest's macros name a suite and a test; two files may share a suite.
TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "TYPED_TEST_SUITE",
               "TYPED_TEST_SUITE_P", "REGISTER_TYPED_TEST_SUITE_P", "INSTANTIATE_TEST_SUITE_P",
               "INSTANTIATE_TYPED_TEST_SUITE_P", "GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST"}
MACRO_NAME = re.compile(r"^[A-Z][A-Z0-9_]+$")

TOKEN = re.compile(r"""
    (?P<ident>[A-Za-z_]\w*)
  | (?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<op>::|->|[{}()\[\];,<>=*&.:~!?%^|+/-])
  | (?P<space>\s+)
  | (?P<other>.)
""", re.X | re.S)


class Source:
    def __init__(self, path):
        self.path = path
        self.names = set()       # declared at file scope (visible to later files)
        self.own = set()         # of those, what no header of its own declares
        self.decls = set()       # (namespace, name, "function"|"namespace"|"entity") it declares
        self.private = set()     # of those, in an anonymous namespace or static
        self.uses = set()        # every identifier it mentions (but members after . and ->)
        self.unqualified = set() # of those, the ones not after ::
        self.macros = []         # #define'd names, undefined after it
        self.directives = set()  # (enclosing namespaces, namespace named) of using-directives
        self.usings = {}         # (enclosing namespaces, qualified name) of using-declarations: name
        self.alone = None        # why it must stay in a group of its own
        self.size = 0
        self.includes = []       # quoted includes as written
        self.headers = set()     # the project headers it reads, transitively


# --- reading one file -------------------------------------------------------------------------

def strip_literals(text):
    """Comments out, string and character literals to a placeholder, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            seg = text[i:n if j < 0 else j + 2]
            out.append("\n" * seg.count("\n") or " ")
            i = n if j < 0 else j + 2
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            seg = text[i:n if end < 0 else end + len(m.group(1)) + 2]
            out.append(' "" ' + "\n" * seg.count("\n"))
            i += len(seg)
        elif c == '"' or (c == "'" and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_"))):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(' "" ')
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def split_preprocessor(text):
    """(code without directive lines, [(directive, rest of line)])."""
    code, directives = [], []
    lines = text.split("\n")
    k = 0
    while k < len(lines):
        line = lines[k]
        if line.lstrip().startswith("#"):
            full = line
            while full.endswith("\\") and k + 1 < len(lines):
                k += 1
                full = full[:-1] + " " + lines[k]
                code.append("")
            m = re.match(r"\s*#\s*(\w*)(.*)", full)
            directives.append((m.group(1), m.group(2)))
            code.append("")
        else:
            code.append(line)
        k += 1
    return "\n".join(code), directives


def tokens(code):
    out = []
    for m in TOKEN.finditer(code):
        kind = m.lastgroup
        if kind == "space":
            continue
        out.append((kind, m.group()))
    return out


def read_source(path):
    src = Source(path)
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    src.size = len(text.encode("utf-8"))
    src.includes = re.findall(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', text, re.M)
    code, directives = split_preprocessor(strip_literals(text))
    read_directives(src, directives)
    toks = tokens(code)
    # a member's name after . or -> cannot find a namespace's function
    src.uses |= {t for k, (kind, t) in enumerate(toks)
                 if kind == "ident" and not (k and toks[k - 1][1] in (".", "->"))}
    src.unqualified = {t for k, (kind, t) in enumerate(toks)
                       if kind == "ident" and not (k and toks[k - 1][1] in (".", "->", "::"))}
    Scanner(src, toks).run()
    src.names -= KEYWORDS
    return src


def read_directives(src, directives):
    seen_include = False
    for name, rest in directives:
        src.uses |= set(re.findall(r"[A-Za-z_]\w*", rest))
        if name == "include":
            seen_include = True
            if re.search(r'\.(cpp|cc|cxx|inc|ipp)\W*$', rest.strip()):
                src.alone = src.alone or "includes a source file"
        elif name == "define":
            macro = re.match(r"\s*([A-Za-z_]\w*)", rest).group(1)
            src.macros.append(macro)
            src.names.add(macro)
            if not seen_include:
                src.alone = src.alone or "defines %s before its headers" % macro
        elif name == "undef":
            m = re.match(r"\s*([A-Za-z_]\w*)", rest)
            if m and m.group(1) not in src.macros:
                src.alone = src.alone or "undefines %s" % m.group(1)
        elif name == "pragma" and rest.split()[:1] != ["once"]:
            src.alone = src.alone or "uses #pragma"


# --- file-scope declarations -----------------------------------------------------------------

class Scanner:
    """Walks the tokens keeping the namespaces it is in; every statement at namespace scope is
    read for the names it declares, every other brace body is skipped."""

    def __init__(self, src, toks):
        self.src = src
        self.toks = toks
        self.i = 0
        self.path = []  # enclosing namespaces, "" for an anonymous one

    def run(self):
        self.scope(top=True)

    def declare(self, name, head, function=False, kind=None):
        if kind != "namespace":  # reopening a namespace declares nothing new; hiding is below
            self.src.names.add(name)
        where = "::".join(p for p in self.path if p)
        self.src.decls.add((where, name, kind or ("function" if function else "entity")))
        if "" in self.path or (head and head[0][1] == "static"):
            self.src.private.add(name)

    # scope := { statement } ["}"]
    def scope(self, top):
        head = []
        while self.i < len(self.toks):
            kind, t = self.toks[self.i]
            self.i += 1
            if t == "}" and not top:
                return
            if t == ";":
                self.statement(head)
                head = []
            elif t == "{":
                head = self.brace(head)
            else:
                head.append((kind, t))
        if head:
            self.statement(head)

    # brace := namespace-head "{" scope | extern "C" "{" scope | head "{" body "}"
    def brace(self, head):
        words = [t for _, t in head]
        if words and (words[0] == "namespace" or words[:2] == ["inline", "namespace"]):
            names = "".join(t for t in words if t not in ("inline", "namespace")).split("::")
            for n in names:
                if n:
                    self.declare(n, None, kind="namespace")
                self.path.append(n)
            self.scope(top=False)
            del self.path[len(self.path) - len(names):]
            return []
        if words[:1] == ["extern"] and len(words) == 2 and words[1] == '""':
            self.scope(top=False)
            return []
        body_start = self.i
        self.skip_body()
        if is_class_head(head):
            if is_enum_head(head) and not is_scoped_enum(head):
                self.enumerators(body_start, self.i - 1)
            self.class_name(head)
        else:
            # a function, or an initializer: what follows the "}" is read as a statement of its
            # own ("} x;", ", y = 2;"), which keeps every name it declares
            self.declarators(head)
        return []

    def skip_body(self):
        depth = 1
        while self.i < len(self.toks) and depth:
            t = self.toks[self.i][1]
            depth += (t == "{") - (t == "}")
            self.i += 1

    def enumerators(self, start, end):
        body = self.toks[start:end]
        depth = 0
        for k, (kind, t) in enumerate(body):
            if t in ("(", "[", "{"):
                depth += 1
            elif t in (")", "]", "}"):
                depth -= 1
            nxt = body[k + 1][1] if k + 1 < len(body) else ","
            if depth == 0 and kind == "ident" and nxt in (",", "="):
                self.declare(t, None)

    def statement(self, head):
        if not head:
            return
        words = [t for _, t in head]
        if words[0] == "using":
            self.using(head)
        elif words[0] == "namespace":  # namespace A = B;
            if len(words) > 1:
                self.declare(words[1], head)
        elif is_class_head(head):  # struct S; struct S* p;
            after = self.class_name(head)
            self.declarators(head, after)
        else:
            self.declarators(head)

    # using := "using" "namespace" name | "using" alias "=" type | "using" qualified-name
    def using(self, head):
        words = [t for _, t in head]
        if len(words) > 1 and words[1] == "namespace":
            self.src.directives.add(("::".join(self.path), "".join(words[2:])))
        elif "=" in words:
            self.declare(words[1], head)
        else:
            idents = [t for k, t in head if k == "ident" and t != "typename"]
            if idents:
                target = "".join(t for t in words[1:] if t != "typename")
                self.src.usings[("::".join(self.path), target)] = idents[-1]

    def class_name(self, head):
        """Adds the class's name; answers the position after it."""
        words = [t for _, t in head]
        for k, t in enumerate(words):
            if t in CLASS_KEYS:
                j = k + 1
                while j < len(words) and words[j] in ("class", "struct", "final", "alignas"):
                    j += 1
                j = skip_attributes(words, j)
                if j < len(words) and head[j][0] == "ident" and not (j + 1 < len(words) and words[j + 1] == "::"):
                    self.declare(words[j], head)
                return j + 1
        return len(words)

    # declarator := name ( "(" params ")" | "[" size "]" | "=" initializer )...
    # A name is declared where an identifier at the top level of the statement is followed by
    # what follows a declarator. After a function's parameters the rest (qualifiers, a trailing
    # type, a constructor's initializers) declares nothing.
    def declarators(self, head, k=0):
        n = len(head)
        angle = 0
        while k < n:
            kind, t = head[k]
            prev = head[k - 1][1] if k else ""
            nxt = head[k + 1][1] if k + 1 < n else ";"
            if t == "(" and nxt in ("*", "&"):  # void (*fn)(int): the name is inside
                k += 1
            elif t in ("(", "["):
                k = skip_group(head, k)
                continue
            elif t == "=":
                k = skip_initializer(head, k)
                continue
            elif t == "<" and k and head[k - 1][0] == "ident":
                angle += 1
            elif t == ">" and angle:
                angle -= 1
            elif t == "operator":
                return
            elif kind == "ident" and angle == 0 and t not in KEYWORDS:
                if MACRO_NAME.match(t) and nxt == "(":
                    k = self.macro_call(head, k)
                    continue
                if prev in ("::", ".", "->", "~") or nxt == "::":
                    if prev in ("::", "~") and nxt == "(":
                        return  # Owner::member(...), Owner::~Owner()
                elif nxt in ("(", "=", ";", ",", "[", "{", ")"):
                    self.declare(t, head, function=(nxt == "("))
                    if nxt == "(":
                        k = skip_group(head, k + 1)
                        if k < n and head[k][1] == ",":
                            continue
                        return
            k += 1

    # MACRO(args): a macro at file scope may declare what its arguments name.
    def macro_call(self, head, k):
        name = head[k][1]
        end = skip_group(head, k + 1)
        if name not in TEST_MACROS:
            for t in [name] + [t for kind, t in head[k + 1:end] if kind == "ident"]:
                self.declare(t, head)
        return end


def skip_group(head, k):
    """From an opening ( or [ to after its closing one."""
    return walk(head, k, closing=True)


def skip_initializer(head, k):
    """From "=" to the "," that ends the initializer (or the end)."""
    return walk(head, k + 1, closing=False)


def walk(head, k, closing):
    """Along the tokens from k, bracket pairs whole: to after the bracket that closes the one at
    k (closing), or to the first "," outside brackets."""
    depth = 0
    while k < len(head):
        t = head[k][1]
        if t in ("(", "[", "{"):
            depth += 1
        elif t in (")", "]", "}"):
            depth -= 1
            if closing and depth == 0:
                return k + 1
        elif t == "," and depth == 0 and not closing:
            return k
        k += 1
    return k


def is_class_head(head):
    words = strip_template([t for _, t in head])
    while words and words[0] in ("typedef", "static", "const", "constexpr", "inline", "extern", "thread_local"):
        words = words[1:]
    return bool(words) and words[0] in CLASS_KEYS


def is_enum_head(head):
    return "enum" in [t for _, t in head]


def is_scoped_enum(head):
    words = [t for _, t in head]
    k = words.index("enum")
    return k + 1 < len(words) and words[k + 1] in ("class", "struct")


def strip_template(words):
    if not words or words[0] != "template":
        return words
    depth = 0
    for k, w in enumerate(words[1:], 1):
        depth += w == "<"
        depth -= w == ">"
        if depth == 0:
            return words[k + 1:]
    return []


def skip_attributes(words, j):
    while words[j:j + 2] == ["[", "["]:
        depth = 0
        while j < len(words):
            depth += words[j] == "["
            depth -= words[j] == "]"
            j += 1
            if depth == 0:
                break
    return j


# --- grouping ------------------------------------------------------------------------------------

class Project:
    """The sources and every project header they read."""

    def __init__(self, paths):
        self.files = {}
        self.sources = [self.read(p) for p in paths]
        for src in self.sources:
            src.headers = self.closure(src)
            heads = [self.files[h] for h in src.headers]
            declared = set().union(*(h.names for h in heads)) if heads else set()
            # what the source itself adds for files after it: its private helpers, its macros,
            # and what it defines that none of its headers declares
            src.own = src.private | set(src.macros) | (src.names - declared)
            for h in heads:
                src.directives |= h.directives
                src.usings.update(h.usings)

    def read(self, path):
        if path not in self.files:
            self.files[path] = read_source(path)
        return self.files[path]

    def resolve(self, including, name):
        for base in (os.path.dirname(including), ""):
            path = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(path):
                return path
        return None  # a system or generated header: the same in every file that reads it

    def closure(self, src):
        seen, todo = set(), [src.path]
        while todo:
            f = self.read(todo.pop())
            for inc in f.includes:
                h = self.resolve(f.path, inc)
                if h and h not in seen:
                    seen.add(h)
                    todo.append(h)
        return seen

    def conflict(self, group, directives, src):
        """Why src may not join the group (None when it may)."""
        if src.alone:
            return src.alone
        missing = directives - src.directives
        if missing:
            return "follows 'using namespace %s'" % sorted(missing)[0][1]
        for other in group:
            clash = other.own & src.uses
            clash |= src.own & other.uses  # a template of other's meets them at the end of the file
            clash |= foreign_usings(other, src) | foreign_usings(src, other)
            clash |= {n for _, n in self.new_overloads(other, src)}
            if clash:
                return "shares %s with %s" % (sorted(clash)[0], other.path)
        return None

    def new_overloads(self, earlier, later):
        """Names that headers only earlier reads declare and that later declares or reads too,
        but not as the same namespace, class or variable: another overload of a function, or a
        namespace or class of one name elsewhere that would hide later's."""
        theirs = {d for d in earlier.decls if d[2] != "function"}  # its functions: own
        for h in earlier.headers - later.headers:
            theirs |= self.files[h].decls
        mine = set(later.decls)
        for h in later.headers:
            mine |= self.files[h].decls
        named = {}
        for d in mine:
            named.setdefault(d[1], set()).add(d)
        chain = lookup_chain(later)
        clash = set()
        for d in theirs:
            for m in named.get(d[1], ()):
                if d[2] == "function" and m[:2] == d[:2]:
                    clash.add((d[0], d[1]))  # another overload
                elif m != d and d[0] in chain and m[0] in chain and depth(d[0]) >= depth(m[0]):
                    clash.add((d[0], d[1]))  # found before later's own where later looks
        return clash

    # Each source joins the first open group of its folder it fits (size, bytes, no conflict),
    # else opens one: a conflict with one neighbour does not end a group.
    def plan(self, max_files, max_bytes):
        groups, reasons = [], []
        open_groups = {}  # folder: [[sources], directives, bytes]
        # sources with using-directives go after the others: they may follow one without
        for src in sorted(self.sources, key=lambda s: (bool(s.directives), s.path)):
            folder = src.path.split("/")[0]
            home = None
            for g in open_groups.get(folder, []):
                if len(g[0]) >= max_files or g[2] + src.size > max_bytes:
                    continue
                why = self.conflict(g[0], g[1], src)
                if why is None:
                    home = g
                    break
                reasons.append("%s: %s" % (src.path, why))
            if home is None:
                home = [[], set(), 0]
                groups.append(home)
                if not src.alone:
                    open_groups.setdefault(folder, []).append(home)
            home[0].append(src)
            home[1] |= src.directives
            home[2] += src.size
        return [g[0] for g in groups], reasons


def depth(namespace):
    return len(namespace.split("::")) if namespace else 0


def lookup_chain(src):
    """The namespaces an unqualified name in src's code is looked up in: those its code is in
    and their enclosing ones, and those its using-directives name."""
    chain = {""}
    for where, _, _ in src.decls:
        parts = where.split("::") if where else []
        chain |= {"::".join(parts[:k]) for k in range(len(parts) + 1)}
    for where, target in src.directives:
        chain |= {target, (where + "::" + target) if where else target}
    return chain


def foreign_usings(a, b):
    """Names a's using-declarations bring in that b mentions without declaring them alike."""
    return {name for key, name in a.usings.items() if name in b.unqualified and key not in b.usings}


def unity_text(group):
    lines = ["// Made by tools/unity_groups.py: sources that name nothing of each other's.\n"]
    for src in group:
        lines.append('#include "%s"\n' % src.path)
        for macro in src.macros:
            lines.append("#undef %s\n" % macro)
    return "".join(lines)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mode", choices=["count", "write", "check"])
    ap.add_argument("--list", required=True)
    ap.add_argument("--name")
    ap.add_argument("--out")
    ap.add_argument("--count", type=int)
    ap.add_argument("--max", type=int, default=8)
    ap.add_argument("--bytes", type=int, default=96 * 1024)
    args = ap.parse_args()
    with open(args.list, encoding="utf-8") as f:
        paths = sorted(p.strip() for p in f if p.strip())
    groups, reasons = Project(paths).plan(args.max, args.bytes)
    if args.mode == "count":
        print(len(groups))
    elif args.mode == "check":
        for k, g in enumerate(groups):
            print("%d: %s" % (k, " ".join(s.path for s in g)))
        for r in reasons:
            print("  broke before " + r)
    else:
        if len(groups) > args.count:
            sys.stderr.write("unity_groups.py: %s needs %d unity files, the build has %d: run cmake "
                             "again\n" % (args.name, len(groups), args.count))
            return 1
        os.makedirs(args.out, exist_ok=True)
        for k in range(args.count):
            text = unity_text(groups[k]) if k < len(groups) else "// Made by tools/unity_groups.py: spare.\n"
            write_if_changed(os.path.join(args.out, "%s_%d.cpp" % (args.name, k)), text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
