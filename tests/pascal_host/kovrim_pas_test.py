#!/usr/bin/env python3
"""pascal/Kovrim.pas against the C headers it mirrors: the same names, and every size and field
offset that include/kovrim.h asserts asserted in the unit too (its compile-time checks then
hold them to the same numbers), and the same values for the constants both declare.

    kovrim_pas_test.py SOURCE_DIR

Prints one line per missing name or check and "N passed, M failed"; exits 1 on a failure.
"""
import re
import sys
from pathlib import Path

# Header names a Pascal host has no use for, each with the reason.
NOT_IN_PASCAL = {
    "TExtendedSlot": "an Extended value parameter takes its 12-byte slot by itself",
    "KOVRIM_VERSION_TEXT": "a C string macro; the unit has the three numbers",
    "KovUtf16": "the records' text fields are WideChar",
    "KovNumlibValue": "the math library's result is Extended",
}


def header_names(text):
    names = set(re.findall(r"typedef struct (\w+)", text))
    names |= set(re.findall(r"\(KOVRIM_STDCALL \*(\w+)\)", text))
    names |= set(re.findall(r"^typedef [\w ]+? (\w+);", text, re.M))
    names |= {n for n in re.findall(r"^#define (KOVRIM_\w+)(?![\w(])", text, re.M)}
    for body in re.findall(r"\benum \{(.*?)\};", text, re.S):
        names |= set(re.findall(r"^\s*(\w+) = ", body, re.M))
    internal = {"KOVRIM_H", "KOVRIM_NUMLIB_H", "KOVRIM_EXTENDED_H", "KOVRIM_STDCALL"}
    return {n for n in names if n not in internal and not n.startswith("KOVRIM_STRINGIFY")}


def pascal_names(text):
    code = re.sub(r"\{.*?\}", "", text, flags=re.S)  # comments
    return set(re.findall(r"^\s+(\w+)\s*=", code, re.M))


def main():
    source = Path(sys.argv[1])
    headers = [(source / "include" / name).read_text() for name in ("kovrim.h", "kovrim_numlib.h")]
    unit = (source / "pascal" / "Kovrim.pas").read_text()
    passed = failed = 0

    def check(ok, what):
        nonlocal passed, failed
        if ok:
            passed += 1
        else:
            failed += 1
            print("FAILED:", what)

    declared = pascal_names(unit)
    for name in sorted(set().union(*(header_names(h) for h in headers)) - NOT_IN_PASCAL.keys()):
        check(name in declared, f"{name} of the headers is not declared in Kovrim.pas")

    # The constants both declare have the same values (the header is the one source of the
    # version numbers).
    c_values = {n: int(v.rstrip("uU"), 0) for n, v in re.findall(
        r"^#define (KOVRIM_\w+) ((?:0x)?[0-9A-Fa-f]+u?)\b", headers[0], re.M)}
    for body in re.findall(r"\benum \{(.*?)\};", headers[0], re.S):
        c_values.update({n: int(v) for n, v in re.findall(r"^\s*(\w+) = (\d+)", body, re.M)})
    pascal_values = {n: int(v.replace("$", "0x"), 0) for n, v in re.findall(
        r"^\s+(\w+) = (\$[0-9A-Fa-f]+|\d+);", unit, re.M)}
    for name in sorted(c_values.keys() & pascal_values.keys()):
        check(c_values[name] == pascal_values[name],
              f"{name} is {pascal_values[name]} in Kovrim.pas, {c_values[name]} in the header")
    check(len(c_values.keys() & pascal_values.keys()) > 25, "the shared constants are found")

    # The checks of the header: KOVRIM_ASSERT_SIZE(T, n) and KOVRIM_ASSERT_FIELD(T, f, n).
    wanted = set()
    for kind, record, a, b in re.findall(
            r"KOVRIM_ASSERT_(SIZE|FIELD)\((T\w+), (\w+)(?:, (\d+))?\)", headers[0]):
        if record in NOT_IN_PASCAL:
            continue
        wanted.add((record, "SizeOf", a) if kind == "SIZE" else (record, a, b))
    check(len(wanted) > 60, f"the header's checks are found ({len(wanted)})")
    checks = unit[unit.index("TKovLayoutCheck = packed record"):]
    checks = checks[:checks.index("end;")]
    got = {(r, "SizeOf", n) for r, n in re.findall(r"SizeOf\((T\w+)\) = (\d+)", checks)}
    got |= set(re.findall(r"@(T\w+)\(nil\^\)\.(\w+)\) = (\d+)", checks))
    for item in sorted(wanted - got):
        check(False, "Kovrim.pas does not assert %s %s = %s" % item)
    for item in sorted(got - wanted):
        check(False, "Kovrim.pas asserts %s %s = %s, which the header does not" % item)
    passed += len(wanted & got)

    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
