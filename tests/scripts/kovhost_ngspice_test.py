#!/usr/bin/env python3
"""kovhost run against ngspice: the same circuit (a source, its internal resistance and the
element), the element's law as a behavioural current source, and the temperature update done
step by step in ngspice's control language. Each step's node voltage, current, power and
temperature must agree within 1e-9 relative.

Usage: kovhost_ngspice_test.py BIN_DIR   (kovhost.exe runs under wine, ngspice natively)
"""
import csv
import os
import re
import subprocess
import sys

from ngspice_reference import PRECISE_OPTIONS, TOLERANCE, agree, current, heating, relative, run_deck

# Each case: kovhost's arguments and the element's parameters by name, as the values text
# gives them (slot order of the kind's edit form).
CASES = [
    dict(name="standard heating", kind="standard", values="100;5;;3900;2;10;0.01;",
         p=dict(r0=100, a=3900, s=2, tau=10, h=0.01), source="dc:12", rs=20, dt=2, steps=15),
    dict(name="standard on a falling ramp", kind="standard", values="47;0;;1000;1;5;0.02;",
         p=dict(r0=47, a=1000, s=1, tau=5, h=0.02), source="ramp:0:-30:10", rs=5, dt=1, steps=12),
    dict(name="thermistor self-heating", kind="thermistor", values="1k;2;;3500;50;",
         p=dict(r0=1000, b=3500, rth=50), source="dc:30", rs=100, dt=1, steps=10),
    dict(name="thermistor on a pulse", kind="thermistor", values="4.7k;0;;2000;20;",
         p=dict(r0=4700, b=2000, rth=20), source="pulse:5:60:2:3", rs=1000, dt=0.5, steps=12),
    dict(name="stiff varistor step", kind="varistor", values="1e-40;5;30;",
         p=dict(k=1e-40, n=30), source="pulse:0:1000:0.5:1", rs=10, dt=0.1, steps=20),
    dict(name="varistor clamping a surge", kind="varistor", values="3.2e-9;0;5;",
         p=dict(k=3.2e-9, n=5), source="pulse:10:400:0.1:0.2", rs=50, dt=0.05, steps=8),
    dict(name="varistor at a negative source", kind="varistor", values="1e-6;0;7;",
         p=dict(k=1e-6, n=7), source="ramp:0:-400:1", rs=50, dt=0.1, steps=12),
    dict(name="time variable rising", kind="time", values="1k;0;;0;0;0;0;2;false;",
         p=dict(r0=1000, a=0, s=0, tau=0, h=0, ts=2, decreasing=False), source="dc:5", rs=10, dt=0.25, steps=12),
    dict(name="time variable falling, heated", kind="time", values="200;0;;3900;2;10;0.01;4;true;",
         p=dict(r0=200, a=3900, s=2, tau=10, h=0.01, ts=4, decreasing=True), source="dc:20", rs=10, dt=0.5,
         steps=12),
]


def next_temperature(case, ambient):
    t = heating(case["kind"], case["p"], "pw", "t0", ambient, case["dt"])
    return f"let t0 = {t}" if t else "let t0 = t0"


def netlist(case, rows, ambient):
    count = len(rows)
    sources = "\n".join(f"let src[{k}] = {r['source_V']}\nlet tim[{k}] = {r['time_s']}" for k, r in enumerate(rows))
    return f"""{case['name']}
V1 n1 0 DC 0
R1 n1 n2 {case['rs']}
VT tn 0 DC {ambient}
VTT tt 0 DC 0
VI n2 n3 DC 0
B1 n3 0 I = {current(case['kind'], case['p'], 'v(n2)', 'v(tn)', 'v(tt)', ambient)}
{PRECISE_OPTIONS}
.control
set numdgt=17
let src = vector({count})
let tim = vector({count})
{sources}
let t0 = {ambient}
let k = 0
while k < {count}
  alter V1 dc = src[k]
  alter VT dc = t0
  alter VTT dc = tim[k]
  op
  let vn = v(n2)
  let cur = i(VI)
  let pw = abs(vn*cur)
  let te = t0
  print k vn cur pw te
  {next_temperature(case, ambient)}
  destroy all
  let k = k + 1
end
.endc
.end
"""


def run_kovhost(bin_dir, work, case):
    prefix = os.path.join(work, re.sub(r"\W+", "_", case["name"]))
    args = ["wine", os.path.join(bin_dir, "kovhost.exe"), "run", "--kind", case["kind"], "--values", case["values"],
            "--source", case["source"], "--rs", str(case["rs"]), "--dt", str(case["dt"]),
            "--steps", str(case["steps"]), "--quiet", "--out", prefix, "--strict"]
    with open(prefix + ".out", "wb") as out:
        code = subprocess.call(args, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
    text = open(prefix + ".out", encoding="utf-8", errors="replace").read()
    # --strict refuses a field replaced by its default; none may be snapped or changed otherwise.
    if code != 0 or re.search(r"snapped|cleared|changed otherwise", text):
        raise RuntimeError(f"kovhost ended with {code} (or changed the values):\n{text}")
    with open(prefix + ".csv", newline="") as f:
        return prefix, list(csv.DictReader(f))


def main():
    bin_dir = sys.argv[1]
    work = os.path.join(bin_dir, "..", "ngspice-crosscheck")
    os.makedirs(work, exist_ok=True)
    failures = 0
    ambient = 25
    for case in CASES:
        prefix, rows = run_kovhost(bin_dir, work, case)
        spice, done = run_deck(prefix + ".cir", netlist(case, rows, ambient), timeout=120)
        if len(spice) != len(rows):
            print(f"FAIL {case['name']}: ngspice gave {len(spice)} of {len(rows)} steps\n{done.stdout[-2000:]}"
                  f"{done.stderr[-2000:]}")
            failures += 1
            continue
        columns = [("voltage_V", "vn"), ("current_A", "cur"), ("power_W", "pw"), ("temperature_C", "te")]
        scales = {c: max(abs(float(r[c])) for r in rows) for c, _ in columns}
        worst = 0.0
        bad = []
        for k, row in enumerate(rows):
            for column, name in columns:
                ours, theirs = float(row[column]), spice[k][name]
                worst = max(worst, relative(ours, theirs))
                if not agree(ours, theirs, scales[column]):
                    bad.append(f"step {k} {column}: kovhost {ours!r}, ngspice {theirs!r}")
        if bad:
            failures += 1
            print(f"FAIL {case['name']}:\n  " + "\n  ".join(bad[:10]))
        else:
            print(f"ok   {case['name']}: {len(rows)} steps, largest relative difference {worst:.1e}")
    print(f"{len(CASES) - failures} of {len(CASES)} runs agree with ngspice within {TOLERANCE:g}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
