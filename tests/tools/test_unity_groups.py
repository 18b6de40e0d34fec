#!/usr/bin/env python3
"""tools/unity_groups.py: which sources may share a unity object. Each case is a small project
of its own in a temporary folder; a case that puts two sources together that could change each
other's meaning is the fault these tests are for."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "unity_groups.py")
sys.path.insert(0, os.path.dirname(TOOL))
import unity_groups  # noqa: E402


def groups_of(files, max_files=8):
    """The groups (as sorted lists of file names) the tool makes of files {path: text}."""
    with tempfile.TemporaryDirectory() as root:
        old = os.getcwd()
        os.chdir(root)
        try:
            for path, text in files.items():
                os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            sources = sorted(p for p in files if p.endswith(".cpp"))
            groups, _ = unity_groups.Project(sources).plan(max_files, 1 << 20)
            return [[s.path for s in g] for g in groups]
        finally:
            os.chdir(old)


def together(files, a, b):
    return any(a in g and b in g for g in groups_of(files))


class Grouping(unittest.TestCase):
    # (case, files, the two sources, may they share an object)
    CASES = [
        ("unrelated helpers",
         {"m/a.cpp": "namespace k { namespace { int twice(int x) { return 2 * x; } } int a() { return twice(1); } }\n",
          "m/b.cpp": "namespace k { namespace { int half(int x) { return x / 2; } } int b() { return half(4); } }\n"},
         True),
        ("a helper of one name and another signature",
         {"m/a.cpp": "namespace k { namespace { int scale(int x) { return 2 * x; } } }\n",
          "m/b.cpp": "namespace k { namespace { double scale(double x) { return x / 2; } } double b() { return scale(3); } }\n"},
         False),
        ("a static function the later file names",
         {"m/a.cpp": "static int next(int x) { return x + 1; }\n",
          "m/b.cpp": "int b(int next) { return next; }\n"},
         False),
        ("a file-scope constant",
         {"m/a.cpp": "namespace k { const int kRows = 3; }\n",
          "m/b.cpp": "namespace k { int b() { return kRows; } }\n"},
         False),
        ("an unscoped enumerator",
         {"m/a.cpp": "namespace { enum Shade { Light, Dark }; }\n",
          "m/b.cpp": "int Dark = 2;\n"},
         False),
        ("a type alias",
         {"m/a.cpp": "namespace { using Row = int; }\n",
          "m/b.cpp": "namespace { struct Row { int x; }; }\n"},
         False),
        ("a macro argument declares",
         {"m/a.cpp": "#include \"m/a.h\"\nMAKE_TABLE(kTable, 3);\n",
          "m/a.h": "#define MAKE_TABLE(n, s) int n[s]\n",
          "m/b.cpp": "int b() { return kTable; }\n"},
         False),
        ("the public function its header declares",
         {"m/a.h": "namespace k { int a(); }\n",
          "m/a.cpp": "#include \"m/a.h\"\nnamespace k { int a() { return 1; } }\n",
          "m/b.cpp": "#include \"m/a.h\"\nnamespace k { int b() { return a(); } }\n"},
         True),
        ("an overload in a header only the earlier file reads",
         {"m/a.h": "namespace k { int level(long); }\n",
          "m/b.h": "namespace k { int level(double); }\n",
          "m/a.cpp": "#include \"m/a.h\"\nint a() { return k::level(1L); }\n",
          "m/b.cpp": "#include \"m/b.h\"\nint b() { return k::level(1); }\n"},
         False),
        ("a namespace of one name elsewhere that would hide the later file's",
         {"m/a.h": "namespace k { namespace ui { namespace View { int show(); } } }\n",
          "m/b.h": "namespace k { namespace View { int show(); } }\n",
          "m/a.cpp": "#include \"m/a.h\"\nnamespace k { namespace ui { int a() { return View::show(); } } }\n",
          "m/b.cpp": "#include \"m/b.h\"\nnamespace k { namespace ui { int b() { return View::show(); } } }\n"},
         False),
        ("one header read by both",
         {"m/c.h": "namespace k { int level(long); int level(double); }\n",
          "m/a.cpp": "#include \"m/c.h\"\nint a() { return k::level(1L); }\n",
          "m/b.cpp": "#include \"m/c.h\"\nint b() { return k::level(1); }\n"},
         True),
        ("a using-directive the later file has too",
         {"m/a.cpp": "namespace k { using namespace base; int a(); }\n",
          "m/b.cpp": "namespace k { using namespace base; int b(); }\n"},
         True),
        ("using-directives of other namespaces",
         {"m/a.cpp": "namespace k { using namespace base; int a(); }\n",
          "m/b.cpp": "namespace k { using namespace other; int b(); }\n"},
         False),
        ("the same using-declaration in both",
         {"m/a.cpp": "namespace k { using gfx::Canvas; int a(Canvas*); }\n",
          "m/b.cpp": "namespace k { using gfx::Canvas; int b(Canvas*); }\n"},
         True),
        ("a using-declaration the later file names otherwise",
         {"m/a.cpp": "namespace k { using gfx::draw; }\n",
          "m/b.cpp": "namespace k { int b() { return draw(1); } }\n"},
         False),
        ("a macro set before the headers",
         {"m/a.cpp": "#define QUIET 1\n#include \"m/c.h\"\n",
          "m/c.h": "int c();\n",
          "m/b.cpp": "int b();\n"},
         False),
        ("a compiler pragma",
         {"m/a.cpp": "#pragma GCC optimize(\"O0\")\nint a();\n",
          "m/b.cpp": "int b();\n"},
         False),
        ("names only in comments and strings",
         {"m/a.cpp": "namespace { int scale(int x) { return x; } }\n",
          "m/b.cpp": "// scale\nconst char* b = \"scale\";\n"},
         True),
        ("a member of the same name",
         {"m/a.cpp": "namespace { int size(int x) { return x; } }\n",
          "m/v.h": "struct V { int size() const; };\n",
          "m/b.cpp": "#include \"m/v.h\"\nint b(const V& v) { return v.size(); }\n"},
         True),
        ("a qualified definition's initializers, a destructor",
         {"m/a.cpp": "struct A { A(); ~A(); int count; };\nA::A() : count(0) {}\nA::~A() {}\n",
          "m/b.cpp": "int b(int count) { return count; }\n"},
         True),
    ]

    def test_cases(self):
        for case, files, expected in self.CASES:
            with self.subTest(case=case):
                self.assertEqual(together(files, "m/a.cpp", "m/b.cpp"), expected)

    def test_a_using_directive_is_never_followed_by_a_source_without_it(self):
        files = {"m/a.cpp": "namespace k { using namespace base; int a(); }\n",
                 "m/b.cpp": "namespace k { int b(); }\n",
                 "m/c.cpp": "namespace k { using namespace base; int c(); }\n"}
        self.assertEqual(groups_of(files), [["m/b.cpp", "m/a.cpp", "m/c.cpp"]])

    def test_a_name_elsewhere_hides_only_where_the_later_file_looks(self):
        files = {"m/a.h": "namespace k { namespace ui { struct View {}; } }\n",
                 "m/b.h": "namespace k { struct View {}; }\n",
                 "m/a.cpp": "#include \"m/a.h\"\nnamespace k { namespace ui { View a(); } }\n",
                 "m/b.cpp": "#include \"m/b.h\"\nnamespace k { namespace tool { View b(); } }\n"}
        self.assertTrue(together(files, "m/a.cpp", "m/b.cpp"))
        files["m/b.cpp"] = "#include \"m/b.h\"\nnamespace k { namespace ui { View b(); } }\n"
        self.assertFalse(together(files, "m/a.cpp", "m/b.cpp"))

    def test_a_conflict_with_one_neighbour_leaves_the_group_open(self):
        files = {"m/a.cpp": "namespace { int scale(int x) { return x; } }\n",
                 "m/b.cpp": "namespace { double scale(double x) { return x; } }\n",
                 "m/c.cpp": "int c();\n"}
        self.assertEqual(groups_of(files), [["m/a.cpp", "m/c.cpp"], ["m/b.cpp"]])

    def test_groups_hold_at_most_the_maximum(self):
        files = {"m/f%d.cpp" % k: "int f%d();\n" % k for k in range(5)}
        self.assertEqual([len(g) for g in groups_of(files, max_files=2)], [2, 2, 1])


class Writing(unittest.TestCase):
    def run_tool(self, root, *args):
        return subprocess.run([sys.executable, TOOL] + list(args), cwd=root, capture_output=True, text=True)

    def test_unity_files_undefine_macros_and_refuse_too_few_files(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "m"))
            with open(os.path.join(root, "m/a.cpp"), "w") as f:
                f.write("#include <vector>\n#define TWICE(x) (2 * (x))\nint a() { return TWICE(1); }\n")
            with open(os.path.join(root, "m/b.cpp"), "w") as f:
                f.write("int b();\n")
            with open(os.path.join(root, "list"), "w") as f:
                f.write("m/b.cpp\nm/a.cpp\n")
            out = os.path.join(root, "out")
            done = self.run_tool(root, "write", "--list", "list", "--name", "lib", "--out", out, "--count", "2")
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(os.path.join(out, "lib_0.cpp")) as f:
                text = f.read()
            self.assertIn('#include "m/a.cpp"\n#undef TWICE\n#include "m/b.cpp"\n', text)
            with open(os.path.join(out, "lib_1.cpp")) as f:
                self.assertNotIn("#include", f.read())
            with open(os.path.join(root, "m/b.cpp"), "w") as f:
                f.write("int b(int TWICE);\n")  # now needs two groups, and a spare is gone
            done = self.run_tool(root, "write", "--list", "list", "--name", "lib", "--out", out, "--count", "1")
            self.assertNotEqual(done.returncode, 0)
            self.assertIn("run cmake again", done.stderr)


if __name__ == "__main__":
    unittest.main()
