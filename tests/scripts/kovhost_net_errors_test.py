#!/usr/bin/env python3
"""kovhost net on broken and oversized netlists: each gives its exit code and, for a fault of
the netlist, exactly one line FILE:LINE:COL: error: WHAT (expected ...) on standard error, runs
nothing (no CSV, not even an empty one, and no temporary file) and never crashes or hangs (each run has a watchdog).

Usage: kovhost_net_errors_test.py BIN_DIR   (kovhost.exe runs under wine)
"""
import os
import re
import subprocess
import sys

WATCHDOG = 120  # s, per run

SOURCE = "v1 a 0 1\n"
POT = 'kovrim kind=potentiometer values="1k;1;;50;false;"'


def many_potentiometers(count):
    """One potentiometer is four elements: the element counter, 16 bits, passes 65535 at the
    last of 16384 and InitParCompo refuses it."""
    return "pots\nv1 a 0 1\n" + "".join(f"xp{k} a b{k} 0 a c{k} 0 {POT}\n" for k in range(count)) + ".op\n"


def ladder_of_nodes(count):
    rungs = "".join(f"r{k} n{k} n{k + 1} 1\nrg{k} n{k + 1} 0 1meg\n" for k in range(count))
    return f"big\nv1 n0 0 1\n{rungs}.op\n.probe v(n{count})\n"


# name, netlist (text or bytes), exit code, (line, column) of the fault or None, what the
# line says, further options. Exit 0 and 5 print no netlist line.
CASES = [
    ("unknown element", "t\n" + SOURCE + "q1 a 0 1k\n.op\n", 2, (3, 1), r"unknown element 'q1'", []),
    ("unknown option", "t\n" + SOURCE + "r1 a 0 1k\n.options foo=1\n.op\n", 2, (4, 10), r"unknown option 'foo'", []),
    ("unknown command", "t\n" + SOURCE + "r1 a 0 1k\n.frob\n.op\n", 2, (4, 1), r"unknown command '\.frob'", []),
    ("unknown kind", "t\n" + SOURCE + 'x1 a 0 kovrim kind=9 values="1k;"\n.op\n', 2, (3, None), r"unknown kind '9'", []),
    ("potentiometer on three nodes", "t\n" + SOURCE + f"xp1 a b 0 {POT}\n.op\n", 2, (3, None),
     r"kind 2 \(potentiometer\) needs 6 nodes, 'xp1' has 3", []),
    ("varistor on three nodes", "t\n" + SOURCE + 'xv1 a b 0 kovrim kind=varistor values="1e-6;0;5;"\nr1 b 0 1\n.op\n',
     2, (3, None), r"needs 2 nodes, 'xv1' has 3", []),
    ("duplicate name in another case", "t\n" + SOURCE + "r1 a 0 1k\nR1 a 0 2k\n.op\n", 2, (4, 1),
     r"duplicate name 'r1' .*line 3", []),
    ("node behind a capacitor", "t\n" + SOURCE + "r1 a 0 1k\nc1 a b 1u\nr2 b c 1k\n.op\n", 2, None,
     r"node '[bc]' has no DC path to ground", []),
    ("loop of voltage sources", "t\n" + SOURCE + "v2 a 0 2\nr1 a 0 1k\n.op\n", 2, (3, 1),
     r"a loop of voltage sources and inductors: v2, v1", []),
    ("singular matrix", "t\n" + SOURCE + "r1 a b 1\nr2 b 0 -1\n.op\n", 2, (5, 1), r"singular matrix at node 'b'", []),
    ("plug-in refusal", many_potentiometers(16384), 6, (16386, 1),
     r"Kovrim\.dll refused InitParCompo for 'xp16383' with exception 0x[0-9A-F]{8}", []),
    ("no solution", "t\ni1 0 a 1m\nx1 a 0 kovrim kind=thermistor values=\"1k;0;;1e6;10;\" temp=5000\n.op\n", 4, None,
     r"no solution: element 'x1' has a resistance of ∞ Ω", []),
    # One varistor: its load line shows that no voltage solves the point, in engineering notation.
    ("no solution shown by the load line", "t\nv1 in 0 -3\nr1 in a 100\nx1 a 0 kovrim kind=varistor values=\"1e-3;0;2;\"\n.op\n",
     4, (5, 1), r"no solution: the rest of the circuit holds the current of 'x1' to i = -30 mA - v / 100 Ω, which its law "
     r"meets at no voltage from -1 TV to 1 TV at point 0 \(op = 0\) after 100 Newton iterations", []),
    # Two varistors: no check shows whether a solution exists, so the run says what it knows.
    ("no convergence", "t\nv1 in 0 -3\nr1 in a 100\nx1 a 0 kovrim kind=varistor values=\"1e-3;0;2;\"\n"
     "x2 a 0 kovrim kind=varistor values=\"1e-3;0;2;\"\n.op\n", 4, (6, 1),
     r"no convergence: the last iteration still moved .* at point 0 \(op = 0\) after \d+ Newton iterations", []),
    ("no solution where the law is defined", "t\ni1 a 0 1\nx1 a 0 kovrim kind=varistor values=\"1e-4;0;2.5;\"\n.op\n",
     4, (4, 1), r"no solution: the rest of the circuit holds the current of 'x1' to i = -1 A, which its law meets at no "
     r"voltage where it is defined, from 0 V to 1 TV at point 0", []),
    ("mended values under --strict", "t\n" + SOURCE + 'x1 a 0 kovrim kind=standard values="abc;1;;0;0;0;0;"\n.op\n',
     2, (3, 37), r"value 0 \(Value\) of 'x1', \"abc\", is no number in the plug-in's notation", ["--strict"]),
    ("a later field in single quotes", "t\n" + SOURCE + "x1 a 0 kovrim kind=standard values='1k;-1;'\n.op\n", 2, (3, 40),
     r"value 1 \(Power\) of 'x1', \"-1\", reads as -1 in the plug-in's notation, .*default \"0\" \(expected a value above 0\)",
     []),
    ("a series in the wrong case", "t\n" + SOURCE + 'x1 a 0 kovrim kind=standard values="1k;0;e12;"\n.op\n', 2, (3, 42),
     r"\"e12\", is no series the plug-in knows", []),
    ("70001 fields", "t\n" + SOURCE + 'x1 a 0 kovrim kind=standard values="' + "1k;" * 70_001 + '"\n.op\n', 2, (3, 97),
     r"'x1' has 70001 values \(expected at most 20 fields\)", []),
    ("mended values under --mend-values", "t\n" + SOURCE + 'x1 a 0 kovrim kind=standard values="1Meg;"\n.op\n', 0, None,
     None, ["--mend-values"]),
    ("single-quoted values", "t\n" + SOURCE + "x1 a 0 kovrim kind=standard values='1k;'\n.op\n", 0, None, None, []),
] + [
    (f"value {text}", "t\n" + SOURCE + f'x1 a 0 kovrim kind=standard values="{text};"\n.op\n', 2, (3, 37),
     f"value 0 \\(Value\\) of 'x1', \"{re.escape(text)}\", {reads}", [])
    for text, reads in [("1Meg", r"is no number in the plug-in's notation \('Meg' is SPICE's mega\)"),
                        ("1MEG", r"is no number .*default \"1k\" \(expected .*mega 'M', milli 'm'; on element lines, as in SPICE, 'M' is milli\)"),
                        ("2.2K", "is no number"), ("100R", "is no number"), ("2.2kohm", "is no number"),
                        ("-1k", "reads as -1000"), ("0", "reads as 0")]
] + [
    ("instance number out of range", "t\n" + SOURCE + 'x1 a 0 kovrim kind=standard values="1k;" number=65536\n.op\n',
     2, (3, 49), r"number '65536' is no instance number", []),
    ("instance number twice", "t\n" + SOURCE + 'x1 a 0 kovrim kind=0 values="1k;" number=4\n'
     'x2 a 0 kovrim kind=0 values="2k;" number=4\n.op\n', 2, (4, 42), r"duplicate number 4 .*'x1' at line 3", []),
    ("sweep that never ends", "t\n" + SOURCE + "r1 a 0 1\n.dc v1 0 1 0\n", 2, (4, None), r"a step that never reaches", []),
    ("transient of 10^18 steps", "t\n" + SOURCE + "r1 a 0 1\n.tran 1e-8 1e10\n", 2, (4, None), r"more than 10\^8 steps", []),
    ("file cut inside a waveform", "t\nv1 a 0 PULSE(0 1 0", 2, (2, None), r"the line ends early", []),
    ("file cut inside a values text", "t\n" + SOURCE + 'x1 a 0 kovrim kind=standard values="1k;1', 2, (3, None),
     r"a quoted text without its end", []),
    ("empty file", "", 2, (1, 1), r"an empty file", []),
    ("binary file", b"\x7fELF\x01\x01\x01\x00" + bytes(range(256)) * 8, 2, (1, None), r"not a text file", []),
    ("10 MB line", "t\n" + SOURCE + "r1 a 0 " + "1" * 10_000_000 + "\n.op\n", 2, (3, 8), r"'1{60}\.\.\.' is no number", []),
    ("10^5 nodes", ladder_of_nodes(100_000), 0, None, None, []),
    ("no such file", None, 5, None, None, []),
]


def run(bin_dir, work, name, netlist, options):
    path = re.sub(r"\W+", "_", name) + ".cir"
    if netlist is not None:
        with open(os.path.join(work, path), "wb") as f:
            f.write(netlist if isinstance(netlist, bytes) else netlist.encode())
    elif os.path.exists(os.path.join(work, path)):
        os.remove(os.path.join(work, path))
    csv = os.path.join(work, "out.csv")
    if os.path.exists(csv):
        os.remove(csv)
    args = ["wine", os.path.join(bin_dir, "kovhost.exe"), "net", path, "--quiet", "--csv", "out.csv"] + options
    done = subprocess.run(args, cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=WATCHDOG)
    rows = open(csv).read().count("\n") - 1 if os.path.exists(csv) else None  # None: no CSV
    return path, done, rows


def check(bin_dir, work, case):
    name, netlist, code, place, what, options = case
    try:
        path, done, rows = run(bin_dir, work, name, netlist, options)
    except subprocess.TimeoutExpired:
        return [f"no end within {WATCHDOG} s"]
    errors = done.stderr.decode("utf-8", "replace").splitlines()
    bad = []
    if done.returncode != code:
        bad.append(f"exit {done.returncode}, expected {code}")
    if code == 0:
        if errors or not rows:
            bad.append(f"errors {errors[:2]} or no row")
        return bad
    if what is None:
        return bad + ([f"{len(errors)} lines on standard error"] if len(errors) != 1 else [])
    if len(errors) != 1:
        return bad + [f"{len(errors)} lines on standard error: {[e[:200] for e in errors[:3]]}"]
    line = errors[0]
    m = re.match(re.escape(path) + r":(\d+):(\d+): error: (.*)$", line)
    if not m or len(line) > 400:
        return bad + [f"not one short FILE:LINE:COL line: {line[:300]!r}"]
    if place and (int(m.group(1)) != place[0] or (place[1] is not None and int(m.group(2)) != place[1])):
        bad.append(f"at {m.group(1)}:{m.group(2)}, expected {place[0]}:{place[1] or '*'}")
    if not re.search(what, m.group(3)):
        bad.append(f"says {m.group(3)!r}, expected /{what}/")
    if not re.search(r"\(expected .*\)|; the run stops here$|with exception", m.group(3)):
        bad.append(f"says not what was expected: {m.group(3)!r}")
    if rows is not None:  # a fault found before the first point or at it: nothing run, no file left
        bad.append(f"a CSV of {rows} rows was left")
    leftovers = [f for f in os.listdir(work) if f.endswith(".tmp")]
    if leftovers:
        bad.append(f"temporary files left: {leftovers[:3]}")
    return bad


def main():
    bin_dir = os.path.abspath(sys.argv[1])
    work = os.path.join(bin_dir, "..", "net-errors")
    os.makedirs(work, exist_ok=True)
    failures = 0
    for case in CASES:
        bad = check(bin_dir, work, case)
        failures += bool(bad)
        print(f"{'FAIL' if bad else 'ok  '} {case[0]}" + "".join(f"\n       {b}" for b in bad))
    print(f"{len(CASES) - failures} of {len(CASES)} broken or oversized netlists handled as they should be")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
