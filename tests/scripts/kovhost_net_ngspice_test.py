#!/usr/bin/env python3
"""kovhost net against ngspice, circuit by circuit (reference_circuits.py):

- every probe (each node voltage and element current, and the temperatures, powers and
  resistances asked for) at every row agrees within 1e-9 relative with ngspice solving the same
  discrete system step by step (ngspice_decks.stepped);
- for the circuits with a capacitor or an inductor, within 1e-3 of each probe's range with
  ngspice's own trapezoidal transient (ngspice_decks.native): the integration is right;
- Kirchhoff's current law holds at every node of every row, within 1e-9 of the row's largest
  branch current (and the rounding of the run's largest), from the currents kovhost wrote and
  the branches it reports, which must be the netlist's;
- the destruction messages come at the rows whose power exceeds the instance's rating.

Usage: kovhost_net_ngspice_test.py BIN_DIR   (kovhost.exe runs under wine, ngspice natively)
"""
import csv
import math
import os
import re
import subprocess
import sys

import ngspice_decks
from ngspice_decks import row_vector
from ngspice_reference import TOLERANCE, agree, relative, run_deck
from reference_circuits import CIRCUITS

NATIVE_TOLERANCE = 1e-3


def cell(text):
    return float(text) if text.strip() else math.nan


def run_kovhost(bin_dir, prefix, circuit):
    with open(prefix + ".cir", "w") as f:
        f.write(circuit.netlist())
    args = ["wine", os.path.join(bin_dir, "kovhost.exe"), "net", prefix + ".cir", "--csv", prefix + ".csv",
            "--probe-all", "--branches", prefix + ".branches.csv", "--quiet", "--strict", "--all-messages"]
    done = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, timeout=240)
    text = (done.stdout + done.stderr).decode("utf-8", "replace")
    # --strict refuses a field replaced by its default; none may be snapped or changed otherwise
    # (a rewrite in the host's notation keeps the value the decks use).
    changed = [line for line in text.splitlines() if re.search(r"snapped|cleared|changed otherwise", line)]
    if done.returncode != 0 or changed:
        raise RuntimeError(f"kovhost ended with {done.returncode}:\n" + "\n".join(changed) + text[-2000:])
    with open(prefix + ".csv", newline="") as f:
        table = list(csv.reader(f))
    with open(prefix + ".branches.csv", newline="") as f:
        branches = [tuple(r) for r in csv.reader(f)]
    if branches and branches[0][0] == "element":
        branches = branches[1:]
    return table[0], [[cell(c) for c in row] for row in table[1:]], branches, text


def compare(header, rows, theirs, tolerance, of_range):
    """Column by column; `theirs[k][j]` is probe j of row k; relative to each value, or with
    `of_range` to the range of the probe over the run. Returns the worst relative difference
    and the disagreements."""
    worst, bad = 0.0, []
    for j, name in enumerate(header):
        scale = max((abs(r[j]) for r in rows if not math.isnan(r[j])), default=0)
        for k, row in enumerate(rows):
            ours, other = row[j], theirs[k][j]
            if math.isnan(ours) or math.isnan(other):
                if math.isnan(ours) != math.isnan(other):
                    bad.append(f"row {k} {name}: kovhost {ours!r}, ngspice {other!r}")
                continue
            if of_range:
                ok = abs(ours - other) <= tolerance * scale + 1e-12
                worst = max(worst, abs(ours - other) / max(scale, 1e-300))
            else:
                ok = agree(ours, other, scale, tolerance)
                if max(abs(ours), abs(other)) > 1e-6 * scale:  # not a value passing through zero
                    worst = max(worst, relative(ours, other))
            if not ok:
                bad.append(f"row {k} {name}: kovhost {ours!r}, ngspice {other!r}")
    return worst, bad


def undefined_resistances(circuit, header, rows, theirs):
    """r(x) is v/i: kovhost leaves it empty (0/0) where the element has no voltage; so does
    the comparison."""
    column = {name: j for j, name in enumerate(header)}
    for name, a, b in circuit.branches():
        j = column.get(f"r({name})")
        if j is None:
            continue
        for row, other in zip(rows, theirs):
            v = (row[column[f"v({a})"]] if a != "0" else 0) - (row[column[f"v({b})"]] if b != "0" else 0)
            if math.isnan(row[j]) and v == 0:
                other[j] = math.nan


def stepped_check(prefix, circuit, header, rows):
    probes = header[1:]
    steps, done = run_deck(prefix + ".stepped.cir", ngspice_decks.stepped(circuit, probes))
    complete = sum(len(steps[k]) == len(probes) for k in steps)
    if complete != len(rows):
        said = [line for line in (done.stdout + done.stderr).splitlines() if "rror" in line or "failed" in line]
        return None, [f"ngspice gave {complete} of {len(rows)} rows complete"] + said[:6]
    points = circuit.points()
    theirs = [[points[k]] + [steps[k][row_vector(j)] for j in range(len(probes))] for k in range(len(rows))]
    undefined_resistances(circuit, header, rows, theirs)
    return compare(header, rows, theirs, TOLERANCE, of_range=False)


def native_check(prefix, circuit, header, rows):
    probes = header[1:]
    out = prefix + ".native.txt"
    _, done = run_deck(prefix + ".native.cir", ngspice_decks.native(circuit, probes, out))
    try:
        lines = open(out).read().split("\n")[1:]
    except OSError:
        return None, [f"ngspice wrote no transient\n{done.stdout[-1500:]}{done.stderr[-1500:]}"]
    table = [[float(x) for x in line.split()] for line in lines if line.strip()]
    if len(table) < len(rows):
        return None, [f"ngspice's transient has {len(table)} of {len(rows)} rows"]
    theirs = table[:len(rows)]
    undefined_resistances(circuit, header, rows, theirs)
    return compare(header, rows, theirs, NATIVE_TOLERANCE, of_range=True)


def kirchhoff_check(circuit, header, rows, branches):
    """The sum of the branch currents at each node of each row, against the row's largest."""
    expected = [tuple(b) for b in circuit.branches()]
    if sorted(branches) != sorted(expected):
        return [f"branches reported {branches}, expected {expected}"]
    column = {name: j for j, name in enumerate(header)}
    missing = [name for name, _, _ in expected if f"i({name})" not in column]
    if missing:
        return [f"no current probed for {missing}"]
    bad = []
    # A current near zero is a difference of node voltages rounded to their own scale: the
    # floor is the rounding of the run's largest current, as in the comparisons.
    floor = 1e-15 * max(abs(row[column[f"i({name})"]]) for row in rows for name, _, _ in expected)
    for k, row in enumerate(rows):
        sums = {n: 0.0 for n in circuit.nodes()}
        largest = 0.0
        for name, a, b in expected:
            i = row[column[f"i({name})"]]
            largest = max(largest, abs(i))
            for node, sign in ((a, -1), (b, 1)):
                if node != "0":
                    sums[node] += sign * i
        for node, s in sums.items():
            if abs(s) > 1e-9 * largest + floor:
                bad.append(f"row {k} node {node}: the currents sum to {s!r} (largest {largest!r})")
    return bad


def messages_check(circuit, header, rows, text):
    """Each destruction message at the row whose |v i| exceeds the rating, and only there (the
    run lists every message with --all-messages)."""
    column = {name: j for j, name in enumerate(header)}
    got = {(int(m.group(1)), m.group(2)) for m in re.finditer(r"step (\d+) \(.*?\): (\w+): ", text)}
    expected, doubtful = set(), set()
    for x in circuit.instances():
        if x.kind in ("variable", "potentiometer") or not x.p["rating"]:
            continue
        a, b = x.nodes
        for k, row in enumerate(rows):
            v = (row[column[f"v({a})"]] if a != "0" else 0) - (row[column[f"v({b})"]] if b != "0" else 0)
            power = abs(v * row[column[f"i({x.name})"]])
            if abs(power - x.p["rating"]) <= 1e-9 * x.p["rating"]:
                doubtful.add((k, x.name))
            elif power > x.p["rating"]:
                expected.add((k, x.name))
    wrong = (got ^ expected) - doubtful
    return [f"destruction message {'given' if w in got else 'missing'} at row {w[0]} for {w[1]}"
            for w in sorted(wrong)[:10]], len(expected)


def main():
    bin_dir = sys.argv[1]
    work = os.path.join(bin_dir, "..", "net-crosscheck")
    os.makedirs(work, exist_ok=True)
    failures = 0
    for circuit in CIRCUITS:
        prefix = os.path.join(work, re.sub(r"\W+", "_", circuit.name))
        try:
            header, rows, branches, text = run_kovhost(bin_dir, prefix, circuit)
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            print(f"FAIL {circuit.name}: {e}")
            failures += 1
            continue
        report = []
        worst, bad = stepped_check(prefix, circuit, header, rows)
        report.append(("stepped ngspice", worst, bad))
        if circuit.has_reactive():
            worst, bad = native_check(prefix, circuit, header, rows)
            report.append(("ngspice transient", worst, bad))
        report.append(("Kirchhoff", None, kirchhoff_check(circuit, header, rows, branches)))
        bad, count = messages_check(circuit, header, rows, text)
        report.append((f"{count} destruction messages", None, bad))
        failed = [r for r in report if r[2]]
        failures += bool(failed)
        for what, worst, bad in report:
            figure = f", largest difference {worst:.1e}" if worst is not None else ""
            status = "FAIL" if bad else "ok  "
            print(f"{status} {circuit.name}: {what}, {len(rows)} rows x {len(header) - 1} probes{figure}")
            for line in bad[:8]:
                print("       " + line)
    print(f"{len(CIRCUITS) - failures} of {len(CIRCUITS)} circuits agree with ngspice and keep Kirchhoff's law")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
