#!/usr/bin/env python3
"""kovhost net's controlled transient against ngspice's own, circuit by circuit, at the same
tolerances (the defaults of both: reltol 1e-3, abstol 1e-12, chgtol 1e-14, trtol 7, trapezoidal):

- the ground truth is ngspice at a tiny tmax (tstep/200);
- each probe's error is its largest distance from the truth at the rows (every tstep), over the
  probe's range; ngspice's own run is taken at the same rows, interpolated linearly as kovhost
  interpolates its own (ngspice's `linearize`);
- kovhost's error must be no larger than ngspice's (within a thousandth of it, or below 1e-4 of
  the range, where both are at the truth's own accuracy), with at most 1.5 times ngspice's
  accepted points;
- where an instance heats, the plug-in's heating is explicit (each point's resistance takes the
  temperature the point before left, a lag of first order in the step that no tolerance of the
  truncation error sees): there the error must be below 1e-2 of the range, the lag that
  tempstep (1 °C a step) leaves, again with at most 1.5 times ngspice's points.

The plug-in's instances are ngspice behavioural sources with the laws of ngspice_reference.py;
their heating is continuous there (a thermistor at Ta + P Rth of the present power, Newton
cooling as a thermal RC), the limit that kovhost's heating from the power of the point before
reaches as the step shrinks, which tempstep keeps close. The sources' shapes with their SPICE
defaults (a PULSE's times from the analysis, a SIN's phase before its delay, a PWL step) are
compared the same way.

Usage: kovhost_tran_ngspice_test.py BIN_DIR   (kovhost.exe runs under wine, ngspice natively)
"""
import csv
import os
import re
import subprocess
import sys
import tempfile

from ngspice_reference import KELVIN, current

POINTS_SHARE = 1.5
FLOOR = 1e-4  # of a probe's range: below it both runs are at the truth's accuracy
SLACK = 1e-3  # of ngspice's error: the rounding of two runs that take the same points
HEATING = 1e-2  # of a probe's range: the explicit heating's lag
TRUTH_SHARE = 200  # the truth's tmax: tstep over this


class Instance:
    """A plug-in instance between two nodes: its kovhost line and its ngspice lines."""

    def __init__(self, name, a, b, kind, values, p):
        self.name, self.a, self.b, self.kind, self.values, self.p = name, a, b, kind, values, p

    def kovhost(self):
        return f'{self.name} {self.a} {self.b} kovrim kind={self.kind} values="{self.values}"'

    def ngspice(self, ambient):
        n = self.name
        v = f"(v(m_{n})-v({self.b}))" if self.b != "0" else f"v(m_{n})"
        lines = [f"vi_{n} {self.a} m_{n} DC 0",
                 f"b_{n} m_{n} {self.b} I = {current(self.kind, self.p, v, f'v(tn_{n})', 'time', ambient)}"]
        power = f"abs({v}*i(vi_{n}))"
        if self.kind == "thermistor":
            lines.append(f"bt_{n} tn_{n} 0 V = {ambient} + {power}*{self.p['rth']}")
        elif self.kind == "standard" and self.p.get("h"):
            p = self.p  # tau dT/dt = Ta - T + P/(h S): a unit resistance and a capacitance tau
            lines += [f"bt_{n} 0 tn_{n} I = {ambient} + {power}/({p['h']}*{p['s']})", f"rt_{n} tn_{n} 0 1",
                      f"ct_{n} tn_{n} 0 {p['tau']}", f".ic v(tn_{n})={ambient}"]
        else:
            lines.append(f"vt_{n} tn_{n} 0 DC {ambient}")
        return lines


# name, the plain elements (both simulators read them), the instances, tstep, tstop, probes
# (kovhost's; t(x) is ngspice's v(tn_x)).
CIRCUITS = [
    ("RLC ringing", ["V1 in 0 PULSE(0 10 0.1m 1u 1u 5m 10m)", "R1 in a 10", "L1 a b 10m", "C1 b 0 10u"], [],
     10e-6, 10e-3, ["v(b)", "v(a)", "i(l1)"]),
    ("pulses into a capacitor through a thermistor",
     ["V1 in 0 PULSE(0 50 1m 50u 50u 2m 5m)", "C1 out 0 100u", "R1 out 0 100"],
     [Instance("x1", "in", "out", "thermistor", "10;0;;1000;0.05;", dict(r0=10, b=1000, rth=0.05))],
     20e-6, 20e-3, ["v(out)", "t(x1)"]),
    ("surge clamp with an inductor",
     ["V1 in 0 PULSE(0 1k 10u 5u 20u 20u 200u)", "R1 in l 5", "L1 l a 10u", "RL a 0 1k"],
     [Instance("x1", "a", "0", "varistor", "1e-60;0;20;", dict(k=1e-60, n=20))],
     0.5e-6, 100e-6, ["v(a)", "v(l)", "i(l1)"]),
    ("the inrush example",
     ["V1 in 0 PULSE(0 325 1m 10u 10u 1 2)", "C1 out 0 470u", "R1 out 0 1k"],
     [Instance("x1", "in", "out", "thermistor", "47;0;;1000;0.01;", dict(r0=47, b=1000, rth=0.01))],
     1e-3, 200e-3, ["v(out)", "t(x1)"]),
    ("a resistor heating with Newton cooling into an RC load",
     ["V1 in 0 PULSE(0 30 1m 10u 10u 30m 100m)", "C1 a 0 10u", "R2 a 0 100"],
     [Instance("x1", "in", "a", "standard", "100;0;;0;2;0.01;0.01;", dict(r0=100, a=0, s=2, tau=0.01, h=0.01))],
     0.1e-3, 40e-3, ["v(a)", "t(x1)"]),
    ("sources with SPICE's defaults into an RC",
     ["V1 p 0 PULSE(0 1)", "R1 p q 1k", "C1 q 0 1u", "V2 s 0 SIN(0 1 0 2m 0 90)", "R2 s t 1k", "C2 t 0 1u",
      "V3 w 0 PWL(0 0 3m 0 3m 2 6m 2 8m 0)", "R3 w y 1k", "C3 y 0 1u"], [],
     0.1e-3, 10e-3, ["v(p)", "v(q)", "v(s)", "v(t)", "v(w)", "v(y)"]),
]


def kovhost_text(name, plain, instances, tstep, tstop, probes):
    return "\n".join([name] + plain + [x.kovhost() for x in instances] +
                     [f".tran {tstep!r} {tstop!r}", ".probe " + " ".join(probes), ".end", ""])


def ngspice_vector(probe):
    m = re.match(r"(\w)\((.*)\)$", probe)
    return f"v(tn_{m.group(2)})" if m.group(1) == "t" else probe


def run_ngspice(folder, tag, name, plain, instances, tstep, tstop, probes, tmax):
    """ngspice's transient at the rows (linearized): the table and its accepted points."""
    out = os.path.join(folder, f"{tag}.txt")
    tran = f".tran {tstep!r} {tstop!r}" + (f" 0 {tmax!r}" if tmax else "")
    lines = [f"* {name}"] + plain + [line for x in instances for line in x.ngspice(25)] + [
        tran, ".options method=trap", ".control", "set wr_singlescale", "run", "rusage all", "linearize",
        "wrdata " + out + " " + " ".join(ngspice_vector(p) for p in probes), ".endc", ".end", ""]
    deck = os.path.join(folder, f"{tag}.cir")
    with open(deck, "w") as f:
        f.write("\n".join(lines))
    done = subprocess.run(["ngspice", "-b", deck], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    accepted = re.search(r"Accepted timepoints = (\d+)", done.stdout)
    if not accepted or not os.path.exists(out):
        raise RuntimeError(f"ngspice failed on {name}:\n{done.stdout[-1500:]}{done.stderr[-1500:]}")
    with open(out) as f:
        table = [[float(x) for x in line.split()] for line in f if line.strip()]
    return table, int(accepted.group(1))


def run_kovhost(bin_dir, folder, name, plain, instances, tstep, tstop, probes):
    netlist = os.path.join(folder, "k.cir")
    table = os.path.join(folder, "k.csv")
    with open(netlist, "w") as f:
        f.write(kovhost_text(name, plain, instances, tstep, tstop, probes))
    done = subprocess.run(["wine", os.path.join(bin_dir, "kovhost.exe"), "net", netlist, "--csv", table, "--quiet"],
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
    text = (done.stdout + done.stderr).decode("utf-8", "replace")
    counts = re.search(r"(\d+) rows, (\d+) accepted points?, (\d+) rejected steps?", text)
    if done.returncode != 0 or not counts:
        raise RuntimeError(f"kovhost ended with {done.returncode} on {name}:\n{text[-2000:]}")
    with open(table, newline="") as f:
        rows = [[float(c) for c in r] for r in list(csv.reader(f))[1:]]
    return rows, int(counts.group(2)), int(counts.group(3))


def error(rows, truth, probes):
    """The largest distance from the truth at the rows, over each probe's range; the worst probe."""
    worst, which = 0.0, ""
    for j, probe in enumerate(probes):
        values = [t[j + 1] for t in truth]
        scale = max(values) - min(values) or max(abs(v) for v in values) or 1
        e = max(abs(r[j + 1] - t[j + 1]) for r, t in zip(rows, truth)) / scale
        if e > worst:
            worst, which = e, probe
    return worst, which


def main():
    bin_dir = sys.argv[1]
    failures = []
    print(f"{'circuit':52} {'kovhost':>9} {'ngspice':>9} {'points':>7} {'ngspice':>7} {'rej':>4}")
    with tempfile.TemporaryDirectory() as folder:
        for name, plain, instances, tstep, tstop, probes in CIRCUITS:
            truth, _ = run_ngspice(folder, "truth", name, plain, instances, tstep, tstop, probes, tstep / TRUTH_SHARE)
            theirs, their_points = run_ngspice(folder, "own", name, plain, instances, tstep, tstop, probes, 0)
            ours, our_points, rejected = run_kovhost(bin_dir, folder, name, plain, instances, tstep, tstop, probes)
            if not (len(ours) == len(truth) == len(theirs)):
                failures.append(f"{name}: {len(ours)} rows, the truth {len(truth)}, ngspice {len(theirs)}")
                continue
            if any(abs(r[0] - t[0]) > 1e-9 * tstep for r, t in zip(ours, truth)):
                failures.append(f"{name}: the rows' times differ from ngspice's")
            our_error, ours_at = error(ours, truth, probes)
            their_error, theirs_at = error(theirs, truth, probes)
            print(f"{name:52} {our_error:9.2e} {their_error:9.2e} {our_points:7d} {their_points:7d} {rejected:4d}"
                  f"   ({ours_at}; {theirs_at})")
            allowed = HEATING if instances and any(x.kind != "varistor" for x in instances) else max(
                their_error * (1 + SLACK), FLOOR)
            if our_error > allowed:
                failures.append(f"{name}: error {our_error:.3g} of {ours_at}'s range, ngspice's {their_error:.3g}")
            if our_points > POINTS_SHARE * their_points:
                failures.append(f"{name}: {our_points} accepted points, ngspice {their_points}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(CIRCUITS) - len({f.split(':')[0] for f in failures})} of {len(CIRCUITS)} circuits within their bounds "
          f"against ngspice's own transient, with at most {POINTS_SHARE} times its points")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
