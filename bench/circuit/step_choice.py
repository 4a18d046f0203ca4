#!/usr/bin/env python3
"""The controlled step beside the fixed one, at equal accuracy, through kovhost net's engine
(kovrim_circuit_bench.exe --netlist, the real plug-in).

For each circuit: the reference is the engine's own controlled run at tight tolerances
(reltol 1e-7, tmax a hundredth of the print step); the controlled run at the defaults gives its
error against it (the largest distance at the rows, over each probe's range, the worst probe),
its accepted points, rejected steps and run time; then the fixed step, halved from the print
step until its error is no larger, gives the same figures at that step (or at the smallest
tried) and at the halving before it, the last that fell short. Times are the engine's own, from its first point to its last, the best of `--repeats`.

Usage: step_choice.py BIN_DIR [--quick] [--repeats R]   (--quick: the first circuit, one run
each: the test command's check that it runs to its end)
"""
import argparse
import csv
import os
import re
import subprocess
import sys
import tempfile

# name, netlist body (without .tran), tstep, tstop
CIRCUITS = [
    ("RLC ringing", ["V1 in 0 PULSE(0 10 0.1m 1u 1u 5m 10m)", "R1 in a 10", "L1 a b 10m", "C1 b 0 10u",
                     ".probe v(b) i(l1)"], 100e-6, 20e-3),
    ("inrush through a thermistor", ["V1 in 0 PULSE(0 325 1m 10u 10u 1 2)",
                                     'X1 in out kovrim kind=thermistor values="47;0;;1000;0.01;"', "C1 out 0 470u",
                                     "R1 out 0 1k", ".probe v(out) i(x1)"], 1e-3, 200e-3),
    ("surge clamp with an inductor", ["V1 in 0 PULSE(0 1k 10u 5u 20u 20u 200u)", "R1 in l 5", "L1 l a 10u",
                                      'X1 a 0 kovrim kind=varistor values="1e-60;0;20;"', "RL a 0 1k",
                                      ".probe v(a) i(l1)"], 1e-6, 100e-6),
]
HALVINGS = 12


def run(bin_dir, folder, body, tran, options, repeats):
    netlist, table = os.path.join(folder, "c.cir"), os.path.join(folder, "c.csv")
    with open(netlist, "w") as f:
        f.write("\n".join(["step choice"] + body + options + [tran, ".end", ""]))
    best = None
    for _ in range(repeats):
        done = subprocess.run(["wine", os.path.join(bin_dir, "kovrim_circuit_bench.exe"), "--netlist", netlist, "--csv",
                               table], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
        m = re.search(r"^figures (.*)$", done.stdout, re.M)
        if not m:
            raise RuntimeError(f"the benchmark failed on {tran}:\n{done.stdout[-1500:]}{done.stderr[-1500:]}")
        figures = {k: float(v) for k, v in (kv.split("=") for kv in m.group(1).split())}
        if best is None or figures["run_s"] < best["run_s"]:
            best = figures
    with open(table, newline="") as f:
        rows = [[float(c) for c in r] for r in list(csv.reader(f))[1:]]
    return best, rows


def error(rows, reference):
    worst = 0.0
    for j in range(1, len(reference[0])):
        values = [r[j] for r in reference]
        scale = (max(values) - min(values)) or 1
        worst = max(worst, max(abs(a[j] - b[j]) for a, b in zip(rows, reference)) / scale)
    return worst


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()
    circuits = CIRCUITS[:1] if args.quick else CIRCUITS
    repeats = 1 if args.quick else args.repeats
    print("kovhost net's engine: the controlled step (defaults) and the fixed step that reaches its accuracy")
    print(f"{'circuit':30} {'step':10} {'tstep':>9} {'error':>9} {'points':>7} {'rejected':>8} {'ms':>8}")
    ran = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, body, tstep, tstop in circuits:
            _, reference = run(args.bin_dir, folder, body, f".tran {tstep!r} {tstop!r} 0 {tstep / 100!r}",
                               [".options reltol=1e-7"], 1)
            figures, rows = run(args.bin_dir, folder, body, f".tran {tstep!r} {tstop!r}", [], repeats)
            target = error(rows, reference)
            print(f"{name:30} {'controlled':10} {tstep:9.3g} {target:9.2e} {figures['accepted']:7.0f} "
                  f"{figures['rejected']:8.0f} {figures['run_s'] * 1e3:8.2f}")
            def show(step, reached, note):
                fixed, _ = run(args.bin_dir, folder, body, f".tran {step!r} {tstop!r} fixed", [], repeats)
                print(f"{'':30} {'fixed':10} {step:9.3g} {reached:9.2e} {fixed['accepted']:7.0f} {0:8d} "
                      f"{fixed['run_s'] * 1e3:8.2f}" + note)

            step, previous = tstep, None
            for halving in range(HALVINGS + 1):
                # rows every tstep, points every `step`
                _, rows = run(args.bin_dir, folder, body, f".tran {step!r} {tstop!r} fixed", [], 1)
                every = round(tstep / step)
                reached = error(rows[::every], reference)
                if halving == 0:
                    show(step, reached, "  (at the print step)")
                if reached <= target and halving == 0:
                    break
                if reached <= target or halving == HALVINGS:
                    # The last step that fell short too: more points than the controlled run's
                    # and still less accurate.
                    if previous is not None and halving > 1:
                        show(*previous, "  (the last halving short of it)")
                    show(step, reached, "" if reached <= target else "  (not reached)")
                    break
                previous = step, reached
                step /= 2
            ran += 1
    print(f"{ran} of {len(circuits)} circuits ran")
    return 0 if ran == len(circuits) else 1


if __name__ == "__main__":
    sys.exit(main())
