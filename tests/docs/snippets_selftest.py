#!/usr/bin/env python3
"""Checks of the snippet runner (snippets.py): that it reads the marks, refuses
a block it cannot classify, compares output to the digits shown, and fails a
page whose commands fail or print something else.

    snippets_selftest.py BUILD_DIR
"""
import os
import shutil
import sys
import tempfile
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import snippets  # noqa: E402

FENCE = "```"
failures = []
folders = []


def check(condition, what):
    if not condition:
        failures.append(what)


def page(text):
    folder = tempfile.mkdtemp(prefix="zeot-snippets-selftest-")
    folders.append(folder)
    path = os.path.join(folder, "page.md")
    with open(path, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(text).replace("'''", FENCE))
    return folder, path


# ---- marks: (comment text, expected marks or None for a refused mark) ----
MARKS = [
    ("skip (Windows only)", [("skip", "Windows only")]),
    ("skip (set-up; CI runs tools/test.sh (the build) itself)",
     [("skip", "set-up; CI runs tools/test.sh (the build) itself")]),
    ("compile-as c; given: #include \"zeot/zeot.h\"\ndouble r = 0; int k;",
     [("compile-as", "c"), ("given", "#include \"zeot/zeot.h\"\ndouble r = 0; int k;")]),
    ("needs build/windows; cwd docs", [("needs", "build/windows"), ("cwd", "docs")]),
    ("output", [("output", "")]),
    ("skip", None),
    ("skip ()", None),
    ("skip because", None),
    ("compile-as basic", None),
    ("excerpt", None),
    ("run-twice", None),
]
for text, expected in MARKS:
    try:
        got = snippets.parse_marks(text, "mark")
        check(got == expected, "marks of %r: %r, not %r" % (text, got, expected))
    except snippets.PageError:
        check(expected is None, "marks of %r refused" % text)

# ---- classification: every block run, marked, or refused ----
CLASSES = [
    ("'''sh\nls\n'''\n", "shell"),
    ("'''python\nx = 1\n'''\n", "python"),
    ("'''text\nout\n'''\n", "output"),
    ("'''json\n{}\n'''\n", "output"),
    ("<!-- snippet: skip (Excel) -->\n'''vba\nSub A()\n'''\n", "skip"),
    ("<!-- snippet: compile-as cpp -->\n'''cpp\nint x;\n'''\n", "compile"),
    ("<!-- snippet: excerpt docs/x.c -->\n'''c\nint x;\n'''\n", "excerpt"),
    ("'''c\nint x;\n'''\n", None),
    ("'''vba\nSub A()\n'''\n", None),
    ("'''\nls\n'''\n", None),
    ("'''powershell\ndir\n'''\n", None),
]
for text, expected in CLASSES:
    _, path = page(text)
    block = snippets.read_blocks(path)[0]
    try:
        got = snippets.classify(block)
        check(got == expected, "class of %r: %s, not %s" % (text, got, expected))
    except snippets.PageError:
        check(expected is None, "class of %r refused" % text)

# A mark must sit right before its block.
for text in ("<!-- snippet: skip (x) -->\nSome prose.\n'''sh\nls\n'''\n",
             "'''sh\nls\n'''\n<!-- snippet: skip (x) -->\n",
             "<!-- snippet: skip (x)\n'''sh\nls\n'''\n"):
    _, path = page(text)
    try:
        snippets.read_blocks(path)
        failures.append("misplaced mark accepted: %r" % text)
    except snippets.PageError:
        pass

# Fenced blocks inside a list item, and a text block's adjacency.
_, path = page("- item:\n\n  '''sh\n  echo a\n  '''\n\n  '''text\n  a\n  '''\n\nProse.\n\n'''text\nb\n'''\n")
blocks = snippets.read_blocks(path)
check([b.text for b in blocks] == ["echo a\n", "a\n", "b\n"], "list-item blocks: %r" % [b.text for b in blocks])
check([b.adjacent for b in blocks] == [False, True, False], "adjacency: %r" % [b.adjacent for b in blocks])

# ---- output comparison: (shown, printed, match) ----
OUTPUTS = [
    ("vapour fraction  0.278816 mol/mol", "vapour fraction 0.2788158647770823 mol/mol", True),
    ("vapour fraction  0.278816 mol/mol", "vapour fraction 0.2788168 mol/mol", False),
    ("P 2e+06 Pa", "P 2000000 Pa", True),
    ("density 1.02368E+03 kg/m3", "density 1023.68 kg/m3", True),
    ("density 1.02368E+03 kg/m3", "density 1023.7 kg/m3", False),
    ("bubble pressure 193399 Pa", "bubble pressure 193399.4 Pa", True),
    ("bubble pressure 193399 Pa", "bubble pressure 193401 Pa", False),
    ("x -57.8793", "x 57.8793", False),
    ("state two phases", "state one phase", False),
    ("a\nb", "a", False),
    ("a", "a\nb", False),
    ("a\n...\nd", "a\nb\nc\nd", True),
    ("a\n...\nd", "a\nd", True),
    ("a\n...\nd", "a\nb\nc", False),
    ("\n  a   b  \n\n", "a b\n", True),
]
for shown, printed, expected in OUTPUTS:
    check(snippets.output_matches(shown, printed) == expected,
          "output %r against %r: expected %s" % (shown, printed, expected))

# ---- excerpts ----
check(snippets.excerpt_matches("a\n...\nc\n", "a\nb\n  c\n") is None, "excerpt in order")
check(snippets.excerpt_matches("c\na\n", "a\nb\nc\n") == "a", "excerpt out of order")
check(snippets.excerpt_matches("a\nx\n", "a\nb\n") == "x", "excerpt with a line not in the file")

# ---- whole pages against the build: (page, passes) ----
build = sys.argv[1] if len(sys.argv) > 1 else None
if build:
    PAGES = [
        ("'''sh\necho 'vapour fraction 0.2788158'\n'''\n\n'''text\nvapour fraction 0.278816\n'''\n", True),
        ("'''sh\necho 'vapour fraction 0.2788158'\n'''\n\n'''text\nvapour fraction 0.2789\n'''\n", False),
        ("'''sh\necho one\n'''\n\nProse.\n\n<!-- snippet: output -->\n'''text\ntwo\n'''\n", False),
        ("'''sh\nfalse\necho never reached\n'''\n", False),
        ("'''sh\nfalse | cat\n'''\n", False),
        # sudo stands for itself here, so only the runner's check can fail it.
        ("'''sh\nsudo() { \"$@\"; }\nsudo true\n'''\n", False),
        ("'''python\nimport sys; sys.exit(3)\n'''\n", False),
        # The page's set-up: the installed tool, library, package and pkg-config.
        ("'''sh\nzeot components > /dev/null\npkg-config --exists zeot zeot_cpp\n'''\n", True),
        ("'''python\nimport zeot\nprint(zeot.library_path())\n'''\n", True),
        ("<!-- snippet: without-install -->\n'''sh\ntest -n \"$PKG_CONFIG_PATH$CPATH$LIBRARY_PATH$LD_LIBRARY_PATH\"\n'''\n", False),
        ("<!-- snippet: without-install -->\n'''sh\n./build/zeot components > /dev/null\n'''\n", True),
        ("<!-- snippet: compile-as c -->\n'''c\n#include \"zeot/zeot.h\"\nprintf(\"%s\", zeot_error_message(501));\n'''\n", True),
        ("<!-- snippet: compile-as c -->\n'''c\nno_such_function(1);\n'''\n", False),
        ("<!-- snippet: compile-as cpp -->\n'''cpp\n#include \"zeot/zeot.hpp\"\nzeot::Mixture m({{\"methane\", 1.0}});\n'''\n", True),
        ("<!-- snippet: needs build/no-such-part -->\n'''sh\nfalse\n'''\n", True),
        ("<!-- snippet: needs no-such-program-here -->\n'''sh\nfalse\n'''\n", True),
        ("<!-- snippet: needs build/zeot -->\n'''sh\nfalse\n'''\n", False),
        ("<!-- snippet: needs sh -->\n'''sh\nfalse\n'''\n", False),
        ("<!-- snippet: skip (not run) -->\n'''sh\nfalse\n'''\n\n'''text\nanything\n'''\n", True),
        ("'''c\nint x;\n'''\n", False),
    ]
    source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for text, expected in PAGES:
        folder, path = page(text)
        try:
            snippets.run_page(path, source, os.path.abspath(build), os.path.join(folder, "tree"))
            passed = True
        except snippets.PageError:
            passed = False
        check(passed == expected, "page %r: %s, expected %s" % (text, "passed" if passed else "failed",
                                                               "to pass" if expected else "to fail"))

for folder in folders:
    shutil.rmtree(folder, ignore_errors=True)
for f in failures:
    print("FAILED:", f)
sys.exit(1 if failures else 0)
