#!/usr/bin/env python3
"""What a scripted run of the bench says when things go wrong, and the files it saves: a save
over an existing file replaces it whole, and only with --replace unless the file is the
canvas's own; a run's failure names the file the canvas was opened from and the canvas's
names; a text that does not fit fails the script; the script's end ends the bench without
quit; without a display the bench says so in one line and ends.

Usage: bench_script_test.py --bench kovbench.exe --examples DIR --out DIR
Wine's environment (WINEPREFIX) comes from the caller."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_session import read_state, run_bench, run_tests  # noqa: E402

# Beside OUT: files the script finds there before it starts.
FILES = {
    "over.cir": "An older circuit\n" + "* a line of the older file\n" * 300 + "R1 a 0 1\n.op\n.end\n",
    "keep.cir": "A file the bench did not open\nR1 a 0 1\n.op\n.end\n",
    # A value the plug-in would put its default in place of: not opened, as kovhost net does
    # not run it.
    "mend.cir": "A value the plug-in mends\n* its third line\nV1 a 0 DC 1\nX5 a 0 kovrim kind=standard values=\"1Meg;\"\n.op\n.end\n",
    # Opened, but the engine refuses its run. X5 is Res5 on the canvas, as the plug-in's
    # messages in kovhost net name it.
    "count.cir": "An instance with a node too many\n* its third line\nV1 a 0 DC 1\nX5 a 0 b kovrim kind=standard values=\"1k;\"\n.op\n.end\n",
    "long.cir": "A source with a name longer than its place on the canvas and in the plot's title\n"
                "VSOURCE_WITH_A_NAME_MUCH_TOO_LONG_FOR_ANY_PLACE_THE_BENCH_HAS_FOR_IT_AT_ALL in 0 DC 0\nR1 in 0 1k\n"
                ".dc VSOURCE_WITH_A_NAME_MUCH_TOO_LONG_FOR_ANY_PLACE_THE_BENCH_HAS_FOR_IT_AT_ALL 0 1 1\n.probe v(in)\n.end\n",
}

ARGS = None
OUT = None
EXIT_STATUS = None


def files(name):
    return os.path.join(OUT + "-files", name)


def script():
    divider, wheatstone = (os.path.abspath(os.path.join(ARGS.examples, n)) for n in ("divider.cir", "wheatstone.cir"))
    return f"""\
open {divider}
save --replace {files("over.cir")}
state replaced.state
save {files("over.cir")}
save {files("keep.cir")}
new
save {files("over.cir")}
open {files("count.cir")}
run
state count.state
open {wheatstone}
state wheatstone.state
open {files("mend.cir")}
state mend.state
run fixed=true stop=2
save fixed.cir
state before-long.state
open {files("long.cir")}
run
state end.state
"""  # no quit: the script's end ends the bench


def status(st):
    return [st[f"status.{k}"] for k in range(int(st["status.count"]))]


def setUpModule():
    global OUT, EXIT_STATUS
    OUT = os.path.abspath(ARGS.out)
    os.makedirs(OUT + "-files", exist_ok=True)
    for name, content in FILES.items():
        with open(files(name), "w", encoding="utf-8", newline="") as f:
            f.write(content)
    EXIT_STATUS = run_bench(ARGS.bench, OUT, script(), "end.state", timeout=120)


class Files(unittest.TestCase):
    def test_a_save_over_a_file_replaces_it_whole(self):
        with open(files("over.cir"), encoding="utf-8") as f:
            saved = f.read()
        with open(os.path.join(ARGS.examples, "divider.cir"), encoding="utf-8") as f:
            divider = f.read()
        self.assertNotIn("older", saved)
        self.assertEqual("".join(line for line in saved.splitlines(True) if not line.startswith("*@")), divider)
        self.assertEqual(status(read_state(os.path.join(OUT, "replaced.state"))), [])

    def test_a_save_over_a_file_that_is_not_the_canvass_own_is_refused(self):
        lines = status(read_state(os.path.join(OUT, "mend.state")))
        over, keep = files("over.cir"), files("keep.cir")
        self.assertEqual([line for line in lines if "not saved" in line], [
            f'script line 5 "save {keep}": not saved: {keep} is another file than the canvas\'s (opened from {over}); '
            f"save --replace {keep} replaces it",
            f'script line 7 "save {over}": not saved: {over} is another file than the canvas\'s (a new circuit); '
            f"save --replace {over} replaces it"])
        with open(keep, encoding="utf-8", newline="") as f:
            self.assertEqual(f.read(), FILES["keep.cir"])

    def test_the_fixed_step_is_written_into_the_tran_line(self):
        with open(os.path.join(OUT, "fixed.cir"), encoding="utf-8") as f:
            self.assertIn(".tran 1 2 fixed\n", f.read().splitlines(True))


class Failures(unittest.TestCase):
    def test_a_runs_failure_names_the_opened_file_and_the_canvass_names(self):
        lines = status(read_state(os.path.join(OUT, "count.state")))
        count = files("count.cir")
        refusal = [line for line in lines if line.startswith("Run not started: ")]
        self.assertEqual(len(refusal), 1, lines)
        self.assertTrue(refusal[0].startswith(f"Run not started: {count}:4:22: error: kind 0 (standard) needs 2 nodes, 'x5' has 3"),
                        refusal[0])
        self.assertTrue(refusal[0].endswith("(on the canvas x5 is Res5)"), refusal[0])

    def test_a_value_the_plugin_would_not_keep_is_not_opened(self):
        before, after = read_state(os.path.join(OUT, "wheatstone.state")), read_state(os.path.join(OUT, "mend.state"))
        mend = files("mend.cir")
        lines = status(after)
        # kovhost net's refusal, at the field, and nothing mended into the canvas.
        self.assertIn(f'script line 13 "open {mend}": {mend}:4:37: error: value 0 (Value) of \'x5\', "1Meg", is no number '
                      "in the plug-in's notation ('Meg' is SPICE's mega), and CtlValCompo would replace it by its default "
                      '"1k" (expected ', "\n".join(lines))
        self.assertFalse([line for line in lines if "mended" in line], lines)
        for key in ("instances", "parts", "wires", "probes", "run.analysis"):
            self.assertEqual(after[key], before[key], key)
        self.assertEqual([after[f"part.{k}.name"] for k in range(int(after["parts"]))],
                         [before[f"part.{k}.name"] for k in range(int(before["parts"]))])

    def test_a_text_that_does_not_fit_fails_the_script(self):
        self.assertFalse([line for line in status(read_state(os.path.join(OUT, "before-long.state")))
                          if "does not fit" in line])
        with open(os.path.join(OUT, "stderr.txt"), encoding="utf-8", errors="replace") as f:
            errors = f.read().splitlines()
        clipped = [line for line in errors if line.startswith("kovbench: a text does not fit its place: ")]
        self.assertTrue(any("VSOURCE_WITH_A_NAME" in line for line in clipped), errors)

    def test_the_scripts_end_ends_the_bench_and_its_failures_make_the_exit_status_2(self):
        self.assertEqual(EXIT_STATUS, 2)  # and it ended, without quit, within run_bench's time
        with open(os.path.join(OUT, "stderr.txt"), encoding="utf-8", errors="replace") as f:
            errors = f.read()
        self.assertIn(f'kovbench: script line 5 "save {files("keep.cir")}": not saved: ', errors)

    def test_without_a_display_one_line_and_exit_status_3(self):
        for display, why in ((None, "DISPLAY is not set"), (":77", "DISPLAY is :77, but no X server runs there")):
            env = dict(os.environ)
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
            if display:
                env["DISPLAY"] = display
            run = subprocess.run(["wine", os.path.abspath(ARGS.bench), "--desktop", "800x600", "--do", "quit"], env=env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            lines = [line for line in run.stderr.decode("utf-8", "replace").splitlines() if line.startswith("kovbench")]
            self.assertEqual(run.returncode, 3, display)
            self.assertEqual(len(lines), 1, lines)
            self.assertIn(why, lines[0])


if __name__ == "__main__":
    run_tests(sys.modules[__name__], ["bench", "examples", "out"])
