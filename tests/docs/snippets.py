#!/usr/bin/env python3
"""Runs the fenced code blocks of a Markdown page as a reader would paste them.

    snippets.py run PAGE --build BUILD_DIR [--source SOURCE_DIR] [--scratch DIR]
    snippets.py list PAGE...

Every fenced block (``` or ~~~) of the page is read with its language tag and
classified:

- ``sh``, ``bash``, ``shell``: a shell session, run by bash with ``set -e -o
  pipefail``, so that every command must succeed;
- ``python``, ``py``: a Python script, run by python3;
- ``text`` (also ``output``, ``json``, ``csv``): output, never a command. A text block right
  after a command block (blank lines only between them), or one marked
  ``<!-- snippet: output -->``, is what the last command block before it
  prints: its standard output must match, line for line, blanks collapsed,
  numbers to the digits shown (a line ``...`` stands for any lines);
- any other block (C, C++, Fortran, CMake, VBA, ...) needs a mark.

A mark is an HTML comment right before the block (blank lines between are
allowed), of one or more directives separated by ``;``:

- ``skip (reason)``: not run here; the reason is required (Windows only,
  Excel, needs the network, installs packages, a set-up step CI runs itself);
- ``compile-as c|cpp|fortran``: a fragment, compiled and linked into a small
  program with the installed package (``pkg-config zeot`` / ``zeot_cpp``);
  ``#include`` lines go to the top, the rest into the body of ``main`` (the
  program's body for Fortran);
- ``compile-as cmake``: a CMake fragment, configured and built in a project
  that finds the installed package;
- ``given: CODE``: code put before the block (before the body for
  ``compile-as``), for the names a fragment takes from the text around it;
  it is the last directive, and runs to the end of the comment, lines and
  semicolons included; ``${SNIPPET_TOP}`` in the given code of a CMake
  fragment is the top of the scratch tree;
- ``excerpt FILE``: the block's lines, apart from ``...`` lines, are lines of
  FILE (a path from the top of the source tree) in the same order;
- ``cwd DIR``: run in DIR (from the top of the scratch tree) instead of the top;
- ``needs PATH``: run only where PATH exists in the scratch tree (a part of
  the build that a configuration may leave out, such as ``build/windows``),
  or, for a name without a slash, where PATH is a program on ``PATH``;
  otherwise the block is reported as not run (and does not fail);
- ``output``: on a text block, the output of the last command block above;
- ``without-install``: run with none of the variables of the install below
  (for the commands that use the build tree alone).

A block that is neither of a known kind nor marked fails the run, so the
blocks of a new page are covered as soon as it is written.

The page's set-up is the one docs/getting-started.md describes: a build in
``build/`` at the top of the source tree, then ``cmake --install build`` into
the configured prefix and ``ldconfig``. The run gives each page a scratch
tree that looks like the top of the source tree (its entries linked in) with
``build`` linked to BUILD_DIR, so that a page's commands reuse the existing
build tree and write their own files into the scratch tree. The build is
installed into the scratch folder ``root/`` with ``DESTDIR``, and the
variables point at it as an install into the system prefix would: ``PATH``,
``LD_LIBRARY_PATH`` (the loader after ``ldconfig``), ``LIBRARY_PATH`` and
``CPATH`` (the compiler's default search of the prefix), ``PKG_CONFIG_PATH``,
``CMAKE_PREFIX_PATH`` and ``PYTHONPATH``. A page's own ``cmake --install
build`` installs into the same folder; ``ldconfig`` is a stand-in that does
nothing (the loader already finds the library), and ``python3`` is the
interpreter that runs this script (CMake's ``ZEOT_PYTHON3``). The pages run
as root, as CI does: a block that calls ``sudo`` fails.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SHELL_TAGS = {"sh", "bash", "shell"}
PYTHON_TAGS = {"python", "py", "python3"}
OUTPUT_TAGS = {"text", "output", "json", "csv"}
COMPILE_LANGUAGES = {"c", "cpp", "fortran", "cmake"}
BLOCK_TIMEOUT = 120  # seconds; a block that hangs fails instead of blocking CTest

FENCE = re.compile(r"^( {0,3})(`{3,}|~{3,})\s*([^\s`]*)[^`]*$")
MARK = re.compile(r"^\s*<!--\s*snippet:(.*)$")
NUMBER = re.compile(r"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)")
SUDO = re.compile(r"(^|[;&|(`]|\$\()\s*sudo\s", re.MULTILINE)


class Block:
    def __init__(self, line, tag, text, marks):
        self.line = line  # line number of the opening fence, from 1
        self.tag = tag.lower()
        self.text = text
        self.marks = marks  # list of (directive, argument)

    def mark(self, name):
        for directive, argument in self.marks:
            if directive == name:
                return argument
        return None

    def has(self, name):
        return any(directive == name for directive, _ in self.marks)


class PageError(Exception):
    pass


def parse_marks(text, where):
    """The directives of a mark: 'name argument' parts separated by ';', the
    reason of a skip in parentheses (which may hold ';' and parentheses of
    its own), and 'given:' last, up to the end of the comment."""
    marks = []
    text, given, code = text.partition("given:")
    rest = text.strip()
    while rest:
        if rest.startswith("skip"):
            opening = rest.find("(")
            if opening < 0 or rest[4:opening].strip():
                raise PageError("%s: 'skip' needs a reason in parentheses: %r" % (where, rest))
            depth, at = 0, opening
            for at in range(opening, len(rest)):
                depth += {"(": 1, ")": -1}.get(rest[at], 0)
                if depth == 0:
                    break
            reason = rest[opening + 1:at].strip()
            if depth != 0 or not reason:
                raise PageError("%s: 'skip' needs a reason in parentheses: %r" % (where, rest))
            marks.append(("skip", reason))
            rest = rest[at + 1:].strip()
        else:
            part, _, rest = rest.partition(";")
            name, _, argument = part.strip().partition(" ")
            argument = argument.strip()
            if name == "compile-as":
                if argument not in COMPILE_LANGUAGES:
                    raise PageError("%s: compile-as takes one of %s, not %r"
                                    % (where, ", ".join(sorted(COMPILE_LANGUAGES)), argument))
            elif name in ("excerpt", "cwd", "needs"):
                if not argument:
                    raise PageError("%s: '%s' needs an argument" % (where, name))
            elif name in ("output", "without-install"):
                if argument:
                    raise PageError("%s: '%s' takes no argument" % (where, name))
            else:
                raise PageError("%s: unknown snippet directive %r" % (where, part.strip()))
            marks.append((name, argument))
            rest = rest.strip()
            continue
        if rest.startswith(";"):
            rest = rest[1:].strip()
        elif rest:
            raise PageError("%s: expected ';' after the reason of the skip, not %r" % (where, rest))
    if given:
        marks.append(("given", code.strip("\n ")))
    return marks


def read_blocks(path):
    """The fenced blocks of a Markdown file, each with the mark before it."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    name = os.path.basename(path)
    blocks = []
    pending = None  # (marks, line) of a comment not yet used by a block
    i = 0
    while i < len(lines):
        line = lines[i]
        fence = FENCE.match(line)
        mark = MARK.match(line)
        if mark:
            if pending is not None:
                raise PageError("%s:%d: a snippet mark with no block after it" % (name, pending[1]))
            start, text = i, mark.group(1)
            while "-->" not in text and i + 1 < len(lines):
                i += 1
                text += "\n" + lines[i]
            if "-->" not in text or text.split("-->", 1)[1].strip():
                raise PageError("%s:%d: a snippet mark must end with '-->' on a line of its own" % (name, start + 1))
            pending = (parse_marks(text.split("-->", 1)[0], "%s:%d" % (name, start + 1)), start + 1)
        elif fence:
            indent, ticks, tag = fence.group(1), fence.group(2), fence.group(3)
            body = []
            j = i + 1
            while j < len(lines):
                close = lines[j].strip()
                if close.startswith(ticks[0] * len(ticks)) and close.strip(ticks[0]) == "":
                    break
                body.append(lines[j][len(indent):] if lines[j].startswith(indent) else lines[j])
                j += 1
            if j == len(lines):
                raise PageError("%s:%d: a fenced block that is never closed" % (name, i + 1))
            blocks.append(Block(i + 1, tag, "\n".join(body) + "\n", pending[0] if pending else []))
            blocks[-1].end = j + 1
            pending = None
            i = j
        elif line.strip() and pending is not None:
            raise PageError("%s:%d: a snippet mark must come right before its block" % (name, pending[1]))
        i += 1
    if pending is not None:
        raise PageError("%s:%d: a snippet mark with no block after it" % (name, pending[1]))
    # A text block is the output of the command block before it when only
    # blank lines lie between them.
    for previous, block in zip(blocks, blocks[1:]):
        between = lines[previous.end:block.line - 1]
        block.adjacent = all(not l.strip() for l in between)
    if blocks:
        blocks[0].adjacent = False
    return blocks


def classify(block):
    """'skip', 'shell', 'python', 'compile', 'excerpt' or 'output'; PageError when unknown."""
    if block.has("skip"):
        return "skip"
    if block.tag in OUTPUT_TAGS:
        return "output"
    if block.has("excerpt"):
        return "excerpt"
    if block.has("compile-as"):
        return "compile"
    if block.tag in SHELL_TAGS:
        return "shell"
    if block.tag in PYTHON_TAGS:
        return "python"
    raise PageError("line %d: a ```%s block that is neither run nor marked: mark it "
                    "'<!-- snippet: skip (reason) -->', 'compile-as LANGUAGE' or 'excerpt FILE'"
                    % (block.line, block.tag or "(no language)"))


# ---- comparing output ----

def _digit_step(shown):
    """Half the place value of the last digit of a number as written."""
    mantissa, _, exponent = shown.lower().lstrip("+-").partition("e")
    decimals = len(mantissa.partition(".")[2])
    return 0.5 * 10.0 ** (int(exponent or 0) - decimals)


def _line_matches(expected, actual):
    e_parts = NUMBER.split(expected)
    a_parts = NUMBER.split(actual)
    if len(e_parts) != len(a_parts):
        return False
    for k, (e, a) in enumerate(zip(e_parts, a_parts)):
        if k % 2 == 0:
            if " ".join(e.split()) != " ".join(a.split()):
                return False
        else:
            x, y = float(e), float(a)
            if abs(x - y) > _digit_step(e) * (1 + 1e-9) + 1e-300:
                return False
    return True


def _trimmed(text):
    lines = [l.rstrip() for l in text.replace("\r", "").split("\n")]
    while lines and not lines[0]:
        lines.pop(0)
    while lines and not lines[-1]:
        lines.pop()
    return lines


def output_matches(expected, actual):
    """Whether actual shows expected: lines in order, blanks collapsed, numbers
    to the digits shown, '...' for any run of lines."""
    e_lines, a_lines = _trimmed(expected), _trimmed(actual)

    def match(i, j):
        if i == len(e_lines):
            return j == len(a_lines)
        if e_lines[i].strip() == "...":
            return any(match(i + 1, k) for k in range(j, len(a_lines) + 1))
        return j < len(a_lines) and _line_matches(e_lines[i], a_lines[j]) and match(i + 1, j + 1)

    return match(0, 0)


def excerpt_matches(block_text, file_text):
    wanted = [l.strip() for l in block_text.split("\n") if l.strip() and l.strip() != "..."]
    have = [l.strip() for l in file_text.split("\n")]
    at = 0
    for line in wanted:
        try:
            at = have.index(line, at) + 1
        except ValueError:
            return line
    return None


# ---- the scratch tree ----

def read_cache(build):
    values = {}
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^([A-Za-z0-9_]+):[A-Z]+=(.*)$", line.rstrip("\n"))
            if m:
                values[m.group(1)] = m.group(2)
    return values


class Scratch:
    def __init__(self, source, build, folder):
        self.source, self.build, self.top = source, build, folder
        if os.path.exists(folder):
            shutil.rmtree(folder)
        os.makedirs(folder)
        for entry in os.listdir(source):
            if entry == ".git" or entry.startswith("build"):
                continue
            os.symlink(os.path.join(source, entry), os.path.join(folder, entry))
        os.symlink(build, os.path.join(folder, "build"))
        self.work = os.path.join(folder, ".snippets")
        stand_ins = os.path.join(self.work, "bin")
        os.makedirs(stand_ins)
        with open(os.path.join(stand_ins, "ldconfig"), "w") as f:
            f.write("#!/bin/sh\n# The loader finds the scratch install through LD_LIBRARY_PATH.\nexit 0\n")
        os.chmod(os.path.join(stand_ins, "ldconfig"), 0o755)
        # The pages' python3 is the interpreter the build found (Debian's,
        # which sees Debian's NumPy), whatever else comes first on PATH.
        os.symlink(sys.executable, os.path.join(stand_ins, "python3"))

        cache = read_cache(build)
        prefix = cache.get("CMAKE_INSTALL_PREFIX", "/usr/local")
        libdir = cache.get("CMAKE_INSTALL_LIBDIR", "lib")
        pydir = cache.get("ZEOT_PYTHON_INSTALL_DIR", "")
        self.root = os.path.join(folder, "root")
        self.prefix = self.root + prefix
        lib = os.path.join(self.prefix, libdir)
        env = dict(os.environ)
        env.pop("ZEOT_LIBRARY", None)
        env.pop("PYTHONPATH", None)
        env.update({
            "DESTDIR": self.root,
            "PATH": os.pathsep.join([stand_ins, os.path.join(self.prefix, "bin"), env.get("PATH", "")]),
            "LD_LIBRARY_PATH": lib,
            "LIBRARY_PATH": lib,
            "CPATH": os.path.join(self.prefix, "include"),
            "PKG_CONFIG_PATH": os.path.join(lib, "pkgconfig"),
            "CMAKE_PREFIX_PATH": self.prefix,
            "PYTHONDONTWRITEBYTECODE": "1",
        })
        if pydir:
            env["PYTHONPATH"] = self.root + (pydir if os.path.isabs(pydir) else os.path.join(prefix, pydir))
        self.env = env
        # The same without the install: the build tree and the system alone.
        bare = dict(env)
        for name in ("LD_LIBRARY_PATH", "LIBRARY_PATH", "CPATH", "PKG_CONFIG_PATH",
                     "CMAKE_PREFIX_PATH", "PYTHONPATH"):
            bare.pop(name, None)
        bare["PATH"] = os.pathsep.join([stand_ins, os.environ.get("PATH", "")])
        self.bare_env = bare
        done = subprocess.run(["cmake", "--install", build], env=env, cwd=folder,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            raise PageError("cmake --install of the build tree failed:\n" + done.stdout)

    def run(self, command, cwd, label, installed=True):
        try:
            return subprocess.run(command, cwd=cwd, env=self.env if installed else self.bare_env,
                                  stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True, timeout=BLOCK_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise PageError("%s: still running after %d s" % (label, BLOCK_TIMEOUT))

    def write(self, name, text):
        path = os.path.join(self.work, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path


def split_includes(text):
    top, body = [], []
    for line in text.split("\n"):
        (top if line.lstrip().startswith("#include") else body).append(line)
    return "\n".join(top), "\n".join(body)


def compile_fragment(scratch, block, number, label):
    language = block.mark("compile-as")
    given = block.mark("given") or ""
    stem = "block%d" % number
    folder = os.path.join(scratch.work, stem)
    os.makedirs(folder)
    if language in ("c", "cpp"):
        includes, body = split_includes(given + "\n" + block.text)
        if language == "c":
            source = ("#include <stdint.h>\n#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n"
                      + includes + "\nint main(void) {\n" + body + "\nreturn 0;\n}\n")
            name, command = stem + ".c", ["cc", "-std=c99", "-Werror=implicit-function-declaration"]
            package = "zeot"
        else:
            source = ("#include <cstdint>\n#include <cstdio>\n#include <string>\n#include <vector>\n"
                      + includes + "\nint main() {\n" + body + "\nreturn 0;\n}\n")
            name, command = stem + ".cpp", ["c++", "-std=c++17"]
            package = "zeot_cpp"
        flags = scratch.run(["pkg-config", "--cflags", "--libs", package], folder, label)
        if flags.returncode != 0:
            raise PageError("%s: pkg-config %s failed: %s" % (label, package, flags.stderr))
        with open(os.path.join(folder, name), "w") as f:
            f.write(source)
        command += [name] + flags.stdout.split() + ["-o", stem]
    elif language == "fortran":
        source = ("program snippet\n  use iso_c_binding\n  implicit none\n" + given + "\n"
                  + block.text + "\nend program snippet\n")
        with open(os.path.join(folder, stem + ".F90"), "w") as f:
            f.write(source)
        command = ["gfortran", stem + ".F90", "-lzeot", "-o", stem]
    else:  # cmake
        with open(os.path.join(folder, "CMakeLists.txt"), "w") as f:
            f.write("cmake_minimum_required(VERSION 3.20)\nproject(snippet C CXX)\n"
                    + given + "\n" + block.text)
        done = scratch.run(["cmake", "-S", ".", "-B", "b", "-DSNIPPET_TOP=" + scratch.top], folder, label)
        if done.returncode == 0:
            done = scratch.run(["cmake", "--build", "b"], folder, label)
        return done, source_of(folder, "CMakeLists.txt")
    return scratch.run(command, folder, label), source


def source_of(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return f.read()


def run_page(page, source, build, scratch_dir):
    name = os.path.basename(page)
    blocks = read_blocks(page)
    kinds = []
    problems = []
    for block in blocks:
        try:
            kinds.append(classify(block))
        except PageError as e:
            kinds.append(None)
            problems.append("%s: %s" % (name, e))
    if problems:
        raise PageError("\n".join(problems))
    runnable = [k for k in kinds if k in ("shell", "python", "compile")]
    if not runnable:
        for block, kind in zip(blocks, kinds):
            if kind == "excerpt":
                check_excerpt(block, source, name)
        print("%s: %d blocks, none to run" % (name, len(blocks)))
        return
    scratch = Scratch(source, build, scratch_dir)
    last = None  # (label, stdout) of the last command block
    ran = skipped = 0
    for number, (block, kind) in enumerate(zip(blocks, kinds), 1):
        label = "%s:%d (```%s)" % (name, block.line, block.tag)
        if kind == "skip":
            print("%s: skipped: %s" % (label, block.mark("skip")))
            skipped += 1
            last = None
            continue
        if kind == "output":
            if last is not None and (block.has("output") or block.adjacent):
                if not output_matches(block.text, last[1]):
                    raise PageError("%s: the output shown differs from what %s prints\n"
                                    "--- shown\n%s--- printed\n%s" % (label, last[0], block.text, last[1]))
                print("%s: output matches %s" % (label, last[0]))
                last = None
            elif block.has("output"):
                raise PageError("%s: marked as output, but no command block comes before it" % label)
            continue
        if kind == "excerpt":
            check_excerpt(block, source, name)
            print("%s: excerpt of %s" % (label, block.mark("excerpt")))
            continue
        needs = block.mark("needs")
        if needs and not (os.path.exists(os.path.join(scratch.top, needs)) if "/" in needs
                          else shutil.which(needs, path=scratch.env["PATH"])):
            print("%s: not run, this build or machine has no %s" % (label, needs))
            last = None
            skipped += 1
            continue
        if SUDO.search(block.text):
            raise PageError("%s: calls sudo; the pages run as root (as CI does), where there is "
                            "no sudo: write the command bare with a note for other users" % label)
        cwd = os.path.join(scratch.top, block.mark("cwd") or "")
        given = block.mark("given") or ""
        installed = not block.has("without-install")
        if kind == "shell":
            script = scratch.write("block%d.sh" % number, "set -e -o pipefail\n" + given + "\n" + block.text)
            done, shown = scratch.run(["bash", script], cwd, label, installed), block.text
        elif kind == "python":
            script = scratch.write("block%d.py" % number, given + "\n" + block.text)
            done, shown = scratch.run([sys.executable, script], cwd, label, installed), block.text
        else:
            done, shown = compile_fragment(scratch, block, number, label)
        if done.returncode != 0:
            raise PageError("%s: exited with status %d\n--- run\n%s--- standard output\n%s"
                            "--- standard error\n%s" % (label, done.returncode, shown, done.stdout, done.stderr))
        print("%s: ran" % label)
        ran += 1
        last = (label, done.stdout)
    print("%s: %d blocks, %d run, %d skipped" % (name, len(blocks), ran, skipped))


def check_excerpt(block, source, name):
    path = os.path.join(source, block.mark("excerpt"))
    if not os.path.isfile(path):
        raise PageError("%s:%d: excerpt of %s, which does not exist" % (name, block.line, block.mark("excerpt")))
    with open(path, encoding="utf-8") as f:
        missing = excerpt_matches(block.text, f.read())
    if missing is not None:
        raise PageError("%s:%d: the excerpt's line %r is not (in this order) in %s"
                        % (name, block.line, missing, block.mark("excerpt")))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run", help="run the blocks of one page")
    run.add_argument("page")
    run.add_argument("--build", required=True, help="the build tree the pages run against")
    run.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                     help="the top of the source tree")
    run.add_argument("--scratch", help="the scratch folder (made afresh; default: a temporary one)")
    listing = sub.add_parser("list", help="print the blocks of pages and how each is treated")
    listing.add_argument("pages", nargs="+")
    args = parser.parse_args(argv)
    try:
        if args.command == "list":
            for page in args.pages:
                for block in read_blocks(page):
                    try:
                        kind = classify(block)
                    except PageError as e:
                        kind = "UNCLASSIFIED (%s)" % e
                    print("%s:%d ```%s %s" % (page, block.line, block.tag, kind))
            return 0
        source, build = os.path.abspath(args.source), os.path.abspath(args.build)
        if args.scratch:
            run_page(os.path.abspath(args.page), source, build, os.path.abspath(args.scratch))
        else:
            with tempfile.TemporaryDirectory(prefix="zeot-snippets-") as folder:
                run_page(os.path.abspath(args.page), source, build, os.path.join(folder, "tree"))
    except PageError as e:
        print("FAILED: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
