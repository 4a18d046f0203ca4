"""One run of the bench under Xvfb, as the README starts it, and its state dumps read back."""

import argparse
import os
import signal
import subprocess
import sys
import unittest


def run_bench(bench, out, script, last_state, timeout=240):
    """Empties `out`, writes `script` there and runs the bench on it: the bench makes its own virtual desktop (--desktop), so that its exit status,
    which this returns, reaches the caller; what it writes on standard error goes to
    `out`/stderr.txt. A bench that stalls fails, with its whole process group (xvfb-run, its X
    server and the bench) ended first; one that ends before writing `last_state` fails too."""
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    with open(os.path.join(out, "actions.txt"), "w", encoding="utf-8") as f:
        f.write(script)
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "wine", os.path.abspath(bench),
               "--desktop", "1200x800", "--script", "actions.txt"]
    with open(os.path.join(out, "stderr.txt"), "wb") as errors:
        process = subprocess.Popen(command, cwd=out, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=errors, start_new_session=True)
    try:
        status = process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        raise RuntimeError(f"the bench did not end within {timeout} s")
    if not os.path.exists(os.path.join(out, last_state)):
        raise RuntimeError(f"the bench did not reach the end of its script (no {last_state} in {out})")
    return status


def read_state(path):
    """A state dump: key -> value."""
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            values[key] = value
    return values


def rect(text):
    x, y, w, h = (int(v) for v in text.split())
    return x, y, w, h


def colour(hex_text):
    return tuple(int(hex_text[i:i + 2], 16) for i in (0, 2, 4))


def run_tests(module, options):
    """The test module's main: each of `options` a required --OPTION into module.ARGS, then its
    tests, a summary line, and status 1 when one failed or none ran."""
    parser = argparse.ArgumentParser()
    for option in options:
        parser.add_argument("--" + option, required=True)
    module.ARGS, rest = parser.parse_known_args()
    result = unittest.main(module=module, argv=[sys.argv[0]] + rest, verbosity=2, exit=False).result
    failed = len(result.failures) + len(result.errors)
    print(f"{result.testsRun - failed} passed, {failed} failed")
    sys.exit(1 if failed or not result.testsRun else 0)
