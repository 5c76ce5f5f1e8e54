#!/usr/bin/env python3
"""Checks the Declare statements of the VBA module against the library.

VBA cannot run here, so the declarations of windows/zeot.bas are read as
text and compared with what they declare:

  - the module has a 64-bit block (#If Win64) that declares from zeot64.dll
    and a 32-bit block (#Else) that declares from zeot32.dll, the same
    functions with the same arguments, every Declare PtrSafe;
  - every declared function of the DLLs is exported (a plain name of
    windows/zeot32.def, which both DLLs export) and declared in
    include/zeot/zeot.h with as many arguments, each passed as the header's
    type asks: a pointer ByRef (const char* as ByVal String), an int32_t by
    value ByVal Long; int32_t as Long, double as Double, char buffers as
    Byte, struct zeot_component as the module's ZeotComponent; the return
    value int32_t as Long;
  - the eight legacy exports are all declared;
  - the module's ZeotComponent has the layout of struct zeot_component;
  - every call of a declared function in the module passes as many
    arguments as the declaration has;
  - the file has Windows line endings (CR LF), which the VBA editor's
    File > Import expects.

Usage: check_vba_module.py <zeot.bas> <zeot.h> <zeot32.def>
"""
import re
import sys

LEGACY = ["HTZEOT", "THZEOT", "TSZEOT", "TLZEOT", "PLZEOT", "BUBZEOT", "BUBTZEOT", "DEWZEOT"]


def logical_lines(text):
    """The module's lines with the ' _' continuations joined and comments cut."""
    out, pending = [], ""
    for raw in text.splitlines():
        line = raw.rstrip()
        # A comment starts at a quote outside a string literal.
        code, in_string = [], False
        for ch in line:
            if ch == '"':
                in_string = not in_string
            if ch == "'" and not in_string:
                break
            code.append(ch)
        line = "".join(code).rstrip()
        if line.endswith(" _"):
            pending += line[:-2] + " "
            continue
        out.append(pending + line)
        pending = ""
    return out


DECLARE = re.compile(
    r"^\s*(Private\s+|Public\s+)?Declare\s+(PtrSafe\s+)?(Function|Sub)\s+(\w+)\s+Lib\s+\"([^\"]+)\""
    r"\s*\((.*)\)\s*(As\s+(\w+))?\s*$", re.IGNORECASE)
ARGUMENT = re.compile(r"^(ByVal|ByRef)\s+(\w+)\s+As\s+(\w+)$", re.IGNORECASE)


def module_declarations(path, errors):
    """{block: {name: (lib, ptrsafe, [(passing, type)], return type)}} for the
    blocks 'win64' and 'win32'."""
    blocks = {"win64": {}, "win32": {}}
    block = None
    for line in logical_lines(open(path, encoding="utf-8").read()):
        s = line.strip()
        if re.match(r"^#If\s+Win64\s+Then$", s, re.IGNORECASE):
            block = "win64"
            continue
        if re.match(r"^#Else$", s, re.IGNORECASE) and block == "win64":
            block = "win32"
            continue
        if re.match(r"^#End\s+If$", s, re.IGNORECASE):
            block = None
            continue
        m = DECLARE.match(s)
        if not m:
            if re.search(r"\bDeclare\b", s, re.IGNORECASE) and not s.lower().startswith("dim"):
                errors.append("%s: a Declare statement this check cannot read: %s" % (path, s))
            continue
        name, lib = m.group(4), m.group(5)
        if block is None:
            errors.append("%s: %s is declared outside the #If Win64 ... #Else blocks" % (path, name))
            continue
        args = []
        text = m.group(6).strip()
        for a in [x.strip() for x in text.split(",")] if text else []:
            am = ARGUMENT.match(a)
            if not am:
                errors.append("%s: %s: argument '%s' is not 'ByVal|ByRef name As Type'" % (path, name, a))
                continue
            args.append((am.group(1).lower(), am.group(3).lower()))
        if name in blocks[block]:
            errors.append("%s: %s declared twice in the %s block" % (path, name, block))
        blocks[block][name] = (lib, bool(m.group(2)), args, (m.group(8) or "").lower())
    return blocks


def header_prototypes(path):
    """{name: (return type, [parameter types])} of the ZEOT_API functions."""
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.DOTALL)
    out = {}
    for m in re.finditer(r"^ZEOT_API\s+([^;#(]*?)\bZEOT_CALL\s+(\w+)\s*\(([^)]*)\)\s*;", text,
                         re.MULTILINE):
        params = [" ".join(p.split()) for p in m.group(3).split(",") if p.strip() != "void"]
        types = []
        for p in params:
            # The type is the parameter without its name.
            pm = re.match(r"^(.*?)(\w+)$", p)
            types.append(pm.group(1).strip() if pm else p)
        out[m.group(2)] = (" ".join(m.group(1).split()), types)
    return out, text


def def_plain_names(path):
    names, in_exports = [], False
    for line in open(path, encoding="utf-8"):
        line = line.split(";", 1)[0]
        if re.match(r"^\s*EXPORTS", line):
            in_exports = True
        elif in_exports:
            m = re.match(r"^\s*([A-Za-z]\w*)\s*=", line)
            if m:
                names.append(m.group(1))
    return names


def vba_form(c_type):
    """(passing, VBA type) that a C parameter type asks for."""
    t = c_type.replace(" ", "")
    table = {
        "constint32_t*": ("byref", "long"),
        "int32_t*": ("byref", "long"),
        "constdouble*": ("byref", "double"),
        "double*": ("byref", "double"),
        "char*": ("byref", "byte"),
        "constchar*": ("byval", "string"),
        "int32_t": ("byval", "long"),
        "structzeot_component*": ("byref", "zeotcomponent"),
    }
    return table.get(t)


def check_component_type(module_text, header_text, errors, path):
    """ZeotComponent: two Long, name(0 To ZEOT_NAME_SIZE - 1) As Byte, then one
    Double per double member of struct zeot_component."""
    m = re.search(r"struct zeot_component \{(.*?)\};", header_text, re.DOTALL)
    size = re.search(r"#define ZEOT_NAME_SIZE (\d+)", header_text)
    t = re.search(r"Type ZeotComponent(.*?)End Type", module_text, re.DOTALL | re.IGNORECASE)
    if not m or not size or not t:
        errors.append("%s: ZeotComponent or struct zeot_component not found" % path)
        return
    doubles = len(re.findall(r"\bdouble\s+\w+\s*;", m.group(1)))
    int32s = len(re.findall(r"\bint32_t\s+\w+\s*;", m.group(1)))
    body = [l.split("'", 1)[0].strip() for l in t.group(1).splitlines()]
    body = [l for l in body if l]
    expected = ["long"] * int32s + ["byte(0 to %d)" % (int(size.group(1)) - 1),
                                    "double(0 to %d)" % (doubles - 1)]
    got = []
    for l in body:
        fm = re.match(r"^\w+(\(\s*0\s+To\s+\d+\s*\))?\s+As\s+(\w+)$", l, re.IGNORECASE)
        if not fm:
            errors.append("%s: ZeotComponent member '%s' not understood" % (path, l))
            return
        got.append(fm.group(2).lower() + (re.sub(r"\s+", " ", fm.group(1).lower()).replace("( ", "(")
                                          .replace(" )", ")") if fm.group(1) else ""))
    if got != expected:
        errors.append("%s: ZeotComponent is %s; struct zeot_component asks for %s" % (path, got, expected))


def split_arguments(text):
    """Top-level comma-separated arguments of a call (strings and parentheses
    respected)."""
    args, depth, in_string, current = [], 0, False, []
    for ch in text:
        if ch == '"':
            in_string = not in_string
        elif not in_string and ch == "(":
            depth += 1
        elif not in_string and ch == ")":
            depth -= 1
        if ch == "," and depth == 0 and not in_string:
            args.append("".join(current).strip())
            current = []
        else:
            current.append(ch)
    last = "".join(current).strip()
    if last or args:
        args.append(last)
    return args


def check_calls(path, declared, errors):
    """Calls NAME a, b, c (statement) and NAME(a, b, c) (expression) of every
    declared function: the number of arguments."""
    calls = 0
    for line in logical_lines(open(path, encoding="utf-8").read()):
        if re.search(r"\bDeclare\b", line, re.IGNORECASE):
            continue
        for statement in re.split(r":(?=(?:[^\"]*\"[^\"]*\")*[^\"]*$)", line):
            for name, count in declared.items():
                for m in re.finditer(r"\b%s\b" % re.escape(name), statement):
                    rest = statement[m.end():]
                    if rest.lstrip().startswith("("):
                        start = statement.index("(", m.end())
                        depth, end = 0, None
                        for i in range(start, len(statement)):
                            if statement[i] == "(":
                                depth += 1
                            elif statement[i] == ")":
                                depth -= 1
                                if depth == 0:
                                    end = i
                                    break
                        inner = statement[start + 1:end] if end else ""
                    elif statement[:m.start()].strip() in ("", "Call"):
                        inner = rest
                    else:
                        continue
                    n = len(split_arguments(inner))
                    calls += 1
                    if n != count:
                        errors.append("%s: a call of %s passes %d arguments, its declaration has %d: %s"
                                      % (path, name, n, count, statement.strip()))
    return calls


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    module, header, deffile = argv[1:]
    errors = []
    raw = open(module, "rb").read()
    if raw.count(b"\n") != raw.count(b"\r\n"):
        errors.append("%s: lines that do not end in CR LF (the VBA editor imports Windows line "
                      "endings; .gitattributes asks git for them)" % module)
    blocks = module_declarations(module, errors)
    prototypes, header_text = header_prototypes(header)
    exported = set(def_plain_names(deffile))
    libs = {"win64": "zeot64.dll", "win32": "zeot32.dll"}

    zeot_sets = {}
    for block, decls in blocks.items():
        zeot_sets[block] = {}
        for name, (lib, ptrsafe, args, ret) in sorted(decls.items()):
            if not ptrsafe:
                errors.append("%s: %s (%s block) is not Declare PtrSafe" % (module, name, block))
            if lib.lower() == "kernel32":
                continue
            if lib.lower() != libs[block]:
                errors.append("%s: %s of the %s block comes from %s, not %s" % (module, name, block, lib,
                                                                               libs[block]))
            zeot_sets[block][name] = (args, ret)
            if name not in exported:
                errors.append("%s: %s is not exported (not a plain name of %s)" % (module, name, deffile))
            if name not in prototypes:
                errors.append("%s: %s is not declared in %s" % (module, name, header))
                continue
            c_ret, c_params = prototypes[name]
            if len(args) != len(c_params):
                errors.append("%s: %s has %d arguments in the module, %d in %s" %
                              (module, name, len(args), len(c_params), header))
                continue
            for i, (form, c_type) in enumerate(zip(args, c_params)):
                want = vba_form(c_type)
                if want is None:
                    errors.append("%s: %s argument %d: no VBA form known for '%s'" % (module, name, i + 1, c_type))
                elif form != want:
                    errors.append("%s: %s argument %d is %s %s; '%s' asks for %s %s" %
                                  (module, name, i + 1, form[0], form[1], c_type, want[0], want[1]))
            want_ret = {"int32_t": "long", "const char*": "longptr"}.get(c_ret.replace(" *", "*"))
            if ret != want_ret:
                errors.append("%s: %s returns %s; '%s' asks for %s" % (module, name, ret, c_ret, want_ret))
        for name in LEGACY:
            if name not in zeot_sets[block]:
                errors.append("%s: %s is not declared in the %s block" % (module, name, block))
    if zeot_sets["win64"] != zeot_sets["win32"]:
        only = sorted(set(zeot_sets["win64"]).symmetric_difference(zeot_sets["win32"]))
        differ = sorted(n for n in set(zeot_sets["win64"]) & set(zeot_sets["win32"])
                        if zeot_sets["win64"][n] != zeot_sets["win32"][n])
        errors.append("%s: the Win64 and the 32-bit blocks differ (only in one: %s; other arguments: %s)" %
                      (module, only, differ))
    check_component_type(open(module, encoding="utf-8").read(), header_text, errors, module)
    calls = check_calls(module, {n: len(a) for n, (a, r) in zeot_sets["win64"].items()}, errors)

    for e in errors:
        print("FAIL: " + e)
    print("%s: %d functions declared from zeot64.dll and zeot32.dll, checked against %s and %s; "
          "%d calls of them; %d problems" % (module, len(zeot_sets["win64"]), header, deffile, calls,
                                             len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
