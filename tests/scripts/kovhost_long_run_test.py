#!/usr/bin/env python3
"""A run of 10^6 steps: its CSV is written as the run goes (the process's peak memory stays
that of a short run), holds every row, and its SVG plot stays under 1 MB, parses as XML and
renders with rsvg-convert.

Usage: kovhost_long_run_test.py BIN_DIR   (kovhost.exe runs under wine)
"""
import os
import resource
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

STEPS = 1_000_000
SVG_LIMIT = 1_000_000  # bytes
MEMORY_SLACK = 16 * 1024  # KiB a long run may take beyond a short one


def run(bin_dir, prefix, steps):
    args = ["wine", os.path.join(bin_dir, "kovhost.exe"), "run", "--kind", "varistor", "--values", "3.2e-9;0;5;",
            "--source", "ramp:0:400:100", "--rs", "50", "--dt", str(100 / steps), "--steps", str(steps), "--quiet",
            "--out", prefix]
    done = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"kovhost ended with {done.returncode}:\n{done.stdout}{done.stderr}")
    # The largest resident size of any child waited for so far, in KiB.
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss


def main():
    bin_dir = sys.argv[1]
    work = os.path.join(bin_dir, "..", "long-run")
    os.makedirs(work, exist_ok=True)
    faults = []
    short = run(bin_dir, os.path.join(work, "short"), 1000)
    prefix = os.path.join(work, "long")
    peak = run(bin_dir, prefix, STEPS)
    print(f"peak resident memory: {short} KiB for 1000 steps, {peak} KiB for {STEPS}")
    if peak > short + MEMORY_SLACK:
        faults.append(f"the long run took {peak - short} KiB more than the short one")

    with open(prefix + ".csv", "rb") as f:
        rows = sum(1 for _ in f) - 1
    os.remove(prefix + ".csv")
    if rows != STEPS:
        faults.append(f"the CSV holds {rows} rows, not {STEPS}")

    size = os.path.getsize(prefix + ".svg")
    print(f"SVG of {STEPS} steps: {size} bytes")
    if size >= SVG_LIMIT:
        faults.append(f"the SVG has {size} bytes")
    try:
        root = ElementTree.parse(prefix + ".svg").getroot()
        lines = root.findall(".//{http://www.w3.org/2000/svg}polyline")
        if len(lines) < 6:
            faults.append(f"the SVG has {len(lines)} polylines, not one per curve")
    except ElementTree.ParseError as e:
        faults.append(f"the SVG does not parse: {e}")
    png = prefix + ".png"
    if os.path.exists(png):
        os.remove(png)
    done = subprocess.run(["rsvg-convert", prefix + ".svg", "-o", png], capture_output=True, text=True)
    if done.returncode != 0 or not os.path.exists(png) or os.path.getsize(png) == 0:
        faults.append(f"rsvg-convert failed ({done.returncode}): {done.stderr}")
    for fault in faults:
        print("FAIL " + fault)
    print("ok" if not faults else f"{len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
