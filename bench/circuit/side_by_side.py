#!/usr/bin/env python3
"""kovhost net's engine beside ngspice: the same circuits through both in one run, alternating.

Circuits, N rungs each, a sine source, fixed steps of 1 ms, trapezoidal:
- the RC ladder: a rail of standard resistors without heating (kind 0; plain resistors in
  ngspice), a capacitor on each rung to ground;
- the varistor ladder: a rail of resistors, a varistor on each rung (kind 4, n = 7; in ngspice a
  behavioural current source of the same law);
- the mixed ladder of all six kinds (bench_circuits.cpp), for kovhost alone (its heating and its
  chains have no plain ngspice counterpart), reported per instance.
Every eighth rail node is fed from the source through a resistor, so that the voltages keep
the source's scale down the ladder.

For each circuit and N, each simulator runs the circuit in turn, `--repeats` times, and the
fastest run of each is taken. The figures are the simulators' own: kovhost's engine timed from
its first point to its last in kovrim_circuit_bench.exe (reading and building apart), ngspice's
"Transient analysis time" (its operating point included, as kovhost's first point), each per
rung and step (ngspice's accepted time points), with the Newton iterations per step of each.
The agreement is the largest difference of the probed voltages at the 1 ms points (ngspice's
linearised), relative to the largest voltage of the probe. The plug-in's share of kovhost's time
is its calls counted in the run times each call's cost measured apart after the run (timing
every call under Wine costs more than the calls do); the factorisations' share (`fact%`, the
LDL^T or sparse LU and their solves) is timed around them. Memory: kovhost's committed memory at the
end and per instance (from before the circuit was built), ngspice's largest program size.

N goes up to 60,000 (the host numbers instances in 16 bits, at most 65,535), the mixed
ladder's up to 30,000 instances (its chains take 2 and 4 element slots, of 65,536). The steps
of a circuit shrink as N grows (3 million rung-steps, 100 to 10,000 steps), so that
every run is long enough to time and none takes minutes.

Usage: side_by_side.py BIN_DIR [--quick] [--sizes N,N,..] [--repeats R]
(--quick: N = 10, 100 steps, one run each: the test command's check that it runs to its end)
"""
import argparse
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile

TSTEP_MS = 1
SOURCE = "SIN(0 12 5 0 0)"
FEED_EVERY = 8
RUNG_STEPS = 3_000_000
# The host numbers instances and element slots in 16 bits: at most 65,535 instances and 65,536
# slots, which the mixed ladder's chains (2 and 4 slots) fill at about 37,000 instances.
MIXED_MOST = 30_000


def node(k):
    return "src" if k == 0 else f"n{k}"


def ladder(kind, rungs, steps, ngspice):
    """The netlist of the RC or the varistor ladder, for kovhost or ngspice."""
    lines = [f"{kind} ladder of {rungs} rungs", f"v1 src 0 {SOURCE}"]
    for k in range(rungs):
        a, b = node(k), node(k + 1)
        if kind == "rc":
            lines.append(f"r{k} {a} {b} 1k" if ngspice else f"x{k} {a} {b} kovrim kind=standard values=\"1k;0;;0;0;0;0;\"")
            lines.append(f"c{k} {b} 0 1u")
        else:
            lines.append(f"r{k} {a} {b} 10")
            lines.append(f"b{k} {b} 0 I = 1e-8*pwr(v({b}),7)" if ngspice
                         else f"x{k} {b} 0 kovrim kind=varistor values=\"1e-8;0;7;\"")
        if k % FEED_EVERY == 0 and k > 0:
            lines.append(f"rf{k} src {a} {470 if kind == 'rc' else 47}")
    probes = [node(k) for k in sorted({1, max(1, rungs // 2), rungs})]
    tran = f"{TSTEP_MS}m {steps * TSTEP_MS}m"
    if ngspice:
        lines += [f".tran {tran} 0 {TSTEP_MS}m", ".options method=trap", ".control",
                  "save " + " ".join(f"v({p})" for p in probes), "run", "rusage all", "linearize",
                  "set wr_singlescale", "set wr_vecnames", "wrdata ngspice.txt " + " ".join(f"v({p})" for p in probes),
                  ".endc"]
    else:
        lines += [f".tran {tran} fixed", ".probe " + " ".join(f"v({p})" for p in probes)]
    return "\n".join(lines + [".end", ""])


def run_kovhost(bin_dir, work, args):
    """kovrim_circuit_bench.exe on one circuit: its figures, and its rows when it wrote any."""
    out = os.path.join(work, "kovhost.out")
    with open(out, "w") as f:  # through a file: a persistent wineserver keeps pipes open
        done = subprocess.run(["wine", os.path.join(bin_dir, "kovrim_circuit_bench.exe")] + args, cwd=work,
                              stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.STDOUT, timeout=3600)
    text = open(out, encoding="utf-8", errors="replace").read()
    m = re.search(r"^figures (.*)$", text, re.M)
    if done.returncode != 0 or not m:
        raise RuntimeError(f"kovrim_circuit_bench ended with {done.returncode}: {text[-1500:]}")
    figures = {k: float(v) for k, v in (pair.split("=") for pair in m.group(1).split())}
    rows = None
    if "--csv" in args:
        with open(os.path.join(work, "kovhost.csv"), newline="") as f:
            rows = [[float(c) for c in r] for r in list(csv.reader(f))[1:]]
    return figures, rows


def run_ngspice(work, deck):
    path = os.path.join(work, "ngspice.cir")
    with open(path, "w") as f:
        f.write(deck)
    out = os.path.join(work, "ngspice.out")
    with open(out, "w") as f:
        done = subprocess.run(["ngspice", "-b", path], cwd=work, stdin=subprocess.DEVNULL, stdout=f,
                              stderr=subprocess.STDOUT, timeout=3600)
    text = open(out, encoding="utf-8", errors="replace").read()

    def figure(name):
        m = re.search(rf"^{name} =\s*(\S+)", text, re.M)
        if not m:
            raise RuntimeError(f"ngspice ended with {done.returncode} and printed no {name}: {text[-1500:]}")
        return float(m.group(1))

    figures = {"run_s": figure("Transient analysis time"), "iterations": figure("Transient iterations"),
               "steps": figure("Accepted timepoints"), "program_mb": figure("Maximum ngspice program size")}
    with open(os.path.join(work, "ngspice.txt")) as f:
        rows = [[float(x) for x in line.split()] for line in f.read().split("\n")[1:] if line.strip()]
    # wr_singlescale: the time, then each probe.
    return figures, rows


def agreement(ours, theirs):
    """The largest difference of a probe over the common points, relative to its largest value."""
    count = min(len(ours), len(theirs))
    worst = 0.0
    for j in range(1, len(ours[0])):
        scale = max(abs(r[j]) for r in ours[:count]) or 1.0
        worst = max(worst, max(abs(ours[k][j] - theirs[k][j]) for k in range(count)) / scale)
    return worst


def steps_for(rungs, quick):
    return 100 if quick else max(100, min(10_000, RUNG_STEPS // rungs))


def fastest(a, b):
    return a if b is None or a["run_s"] <= b["run_s"] else b


def side_by_side(bin_dir, work, kind, rungs, steps, repeats, peer):
    """The figures of both on one ladder: alternating runs, the fastest of each."""
    kovhost_path = os.path.join(work, "kovhost.cir")
    with open(kovhost_path, "w") as f:
        f.write(ladder(kind, rungs, steps, ngspice=False))
    ours = theirs = None
    ours_rows = theirs_rows = None
    for r in range(repeats):
        fig, rows = run_kovhost(bin_dir, work, ["--netlist", "kovhost.cir"] + (["--csv", "kovhost.csv"] if r == 0 else []))
        ours_rows = rows if rows is not None else ours_rows
        ours = fastest(fig, ours)
        if peer:
            fig, rows = run_ngspice(work, ladder(kind, rungs, steps, ngspice=True))
            theirs_rows = theirs_rows or rows
            theirs = fastest(fig, theirs)
    return ours, theirs, agreement(ours_rows, theirs_rows) if peer else None


def per_step(figures, count):
    return figures["run_s"] * 1e6 / figures["steps"] / count


def plug_in_share(k):
    return (k["calopera"] * k["calopera_s"] + k["mode5"] * k["mode5_s"]) / k["run_s"]


def print_row(label, n, steps, k, count, theirs=None, agree=None):
    ours_us = per_step(k, count)
    cells = [f"{label:<9}", f"{n:>7}", f"{steps:>6}", f"{ours_us:8.3f}", f"{k['iterations'] / k['steps']:6.2f}",
             f"{100 * plug_in_share(k):6.1f}", f"{100 * k['factor_s'] / k['run_s']:6.1f}", f"{k['committed_mb']:8.1f}", f"{k['per_instance_kb']:7.2f}"]
    if theirs:
        theirs_us = per_step(theirs, count)
        # ngspice gives its time in ms: a run shorter than that has no ratio.
        ratio = f"{ours_us / theirs_us:6.2f}" if theirs_us > 0 else f"{'-':>6}"
        cells += [f"{theirs_us:8.3f}", f"{theirs['iterations'] / theirs['steps']:6.2f}",
                  f"{theirs['program_mb']:7.1f}", ratio, f"{agree:8.1e}"]
    else:
        cells += [f"{'-':>8}", f"{'-':>6}", f"{'-':>7}", f"{'-':>6}", f"{'-':>8}"]
    print(" ".join(cells), flush=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("bin_dir")
    p.add_argument("--quick", action="store_true")
    p.add_argument("--sizes", default="100,1000,10000,60000")
    p.add_argument("--repeats", type=int, default=2)
    a = p.parse_args()
    sizes = [10] if a.quick else [int(s) for s in a.sizes.split(",")]
    repeats = 1 if a.quick else a.repeats
    bin_dir = os.path.abspath(a.bin_dir)
    # Its own folder, so that a test and a benchmark may run at once.
    work = tempfile.mkdtemp(prefix="side-by-side-", dir=os.path.join(bin_dir, ".."))
    try:
        return compare_all(bin_dir, work, sizes, repeats, a.quick)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def compare_all(bin_dir, work, sizes, repeats, quick):
    peer = shutil.which("ngspice") is not None
    print(f"kovhost net's engine beside {'ngspice' if peer else 'no ngspice (not installed)'}: "
          f"fixed steps of {TSTEP_MS} ms, trapezoidal, the fastest of {repeats} alternating runs each")
    print(f"{'circuit':<9} {'N':>7} {'steps':>6} {'kovhost':>8} {'iter':>6} {'plug%':>6} {'fact%':>6} {'mem MB':>8} "
          f"{'KB/inst':>7} {'ngspice':>8} {'iter':>6} {'mem MB':>7} {'ratio':>6} {'agree':>8}")
    print(f"{'':<9} {'':>7} {'':>6} {'us/N.st':>8} {'/step':>6} {'':>6} {'':>6} {'':>8} {'':>7} {'us/N.st':>8} "
          f"{'/step':>6} {'':>7} {'k/n':>6} {'of max':>8}")
    failed = 0
    ran = 0
    for kind, label in (("rc", "RC"), ("varistor", "varistor")):
        for n in sizes:
            steps = steps_for(n, quick)
            try:
                ours, theirs, agree = side_by_side(bin_dir, work, kind, n, steps, repeats, peer)
            except (RuntimeError, subprocess.TimeoutExpired, OSError, ValueError) as e:
                print(f"{label:<9} {n:>7} failed: {e}")
                failed += 1
                continue
            print_row(label, n, steps, ours, n, theirs, agree)
            ran += 1
    for n in sorted({min(n, MIXED_MOST) for n in sizes}):
        steps = steps_for(n, quick)
        try:
            best = None
            for _ in range(repeats):
                best = fastest(run_kovhost(bin_dir, work, ["--mixed", str(n), "--steps", str(steps)])[0], best)
        except (RuntimeError, subprocess.TimeoutExpired, OSError, ValueError) as e:
            print(f"{'mixed':<9} {n:>7} failed: {e}")
            failed += 1
            continue
        print_row("mixed", n, steps, best, n)
        ran += 1
    print(f"{ran} of {ran + failed} circuits ran")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
