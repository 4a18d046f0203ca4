#!/usr/bin/env python3
"""Circuits on the bench's canvas as a person builds them: three circuits drawn by a script
(a divider with a potentiometer, a thermistor inrush limiter, a varistor clamp), probed,
saved as netlists and run; each saved file run again in kovhost net must give the same rows,
and opened again on the canvas the same parts, wires and rows; the same circuits opened and
run in Hebrew; a netlist typed by hand laid out on the canvas. The screenshots are read back:
the wires where the state puts them, every probe's curve on the plot.

Usage: bench_circuit_test.py --bench kovbench.exe --kovhost kovhost.exe --examples DIR --out DIR
Wine's environment (WINEPREFIX) comes from the caller."""

import csv
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_session import colour, read_state, rect, run_bench, run_tests  # noqa: E402
from pictures import read_png  # noqa: E402

POT = """\
new
part V 40 60
place 2 220 40
part R 380 200
ground 52 300
wire V1:0 Res1:0
wire V1:1 GND1
wire Res1:2 w2
wire Res1:1 R1:0
wire R1:1 w2
wire Res1:3 w2
wire Res1:4 w2
wire Res1:5 w2
edit R1
type 0 100k
ok
probe w4
probe Res1
run dt=1m stop=20m pause=10
save pot.cir
state pot-paused.state
slide Res1 20
continue
save pot-after.cir
state pot.state
shot pot.png
"""

INRUSH = """\
new
part V 40 60
edit V1
type 0 pulse
type 1 0 325 1m 10u 10u 1 2
ok
place 3 200 40
part C 300 200
part R 400 200
ground 52 330
wire V1:0 Res1:0
wire Res1:1 C1:0
wire C1:0 R1:0
wire V1:1 GND1
wire C1:1 w4
wire R1:1 w4
edit Res1
type 0 47
type 1 0
type 3 3000
type 4 0.5
ok
close
edit C1
type 0 470u
ok
probe w2
probe Res1
run dt=1m stop=200m
save inrush.cir
state inrush.state
shot inrush.png
"""

CLAMP = """\
new
part V 40 60
edit V1
type 0 pulse
type 1 0 1k 10u 5u 5u 50u 200u
ok
part R 160 20
place 4 280 120
part R 400 120
ground 52 330
wire V1:0 R1:0
wire R1:1 Res1:0
wire Res1:0 R2:0
wire V1:1 GND1
wire Res1:1 w4
wire R2:1 w4
edit R1
type 0 50
ok
edit Res1
type 0 1e-60
type 1 0
type 2 20
ok
close
probe w1
probe w2
probe Res1
run dt=1u stop=150u
save clamp.cir
state clamp.state
shot clamp.png
"""

# The mouse's way: a click on a point starts a wire, a click on a point or a wire ends it; a
# Shift+click probes; a click on a wire selects it and Del removes it with the wire ending on it.
MOUSE = """\
new
part R 100 100
part R 250 100
ground 100 300
click 112 100
click 262 100
click 112 148
click 112 300
click 262 148
click 112 220
click 180 90 shift
state mouse.state
click 112 260
key delete
state mouse-removed.state
"""

# Parts moved, turned and dragged, their wires following; saved and opened again as they are.
MOVED = """\
new
part V 40 60
part R 200 60
ground 52 300
wire V1:0 R1:0
wire V1:1 GND1
wire R1:1 w2
move R1 300 150
rotate R1
drag 52 84 152 124
state moved.state
save moved.cir
open moved.cir
state moved-opened.state
"""

CIRCUITS = ["pot", "inrush", "clamp"]

# Netlists beside the examples that the canvas must keep too: the ambient above and below
# 25 °C and at it, lines ended by CR LF, the fixed step.
KEPT = {"warm.cir": ("wheatstone.cir", 60), "cold.cir": ("wheatstone.cir", -10), "ambient.cir": ("wheatstone.cir", 25),
        "crlf.cir": ("divider.cir", None), "fixed.cir": ("wheatstone.cir", "fixed")}
WIRE = (0, 0, 140)

ARGS = None
OUT = None


def script():
    text = POT + INRUSH + CLAMP + MOUSE + MOVED
    for name in CIRCUITS:  # opened again: the same placement, the same rows
        text += f"open {name}{'-after' if name == 'pot' else ''}.cir\nstate {name}-opened.state\n"
        text += f"run\nstate {name}-rerun.state\n"
    text += "lang Hebrew\n"
    for name in CIRCUITS:
        text += f"open {name}.cir\nrun\nstate {name}-he.state\nshot {name}-he.png\n"
    text += "lang English\n"
    for path in kept_files():  # opened, saved, run
        name = os.path.basename(path)
        text += f"open {path}\nsave kept-{name}\nrun\nstate kept-{name}.state\n"
    # The run form: a .tran's numbers, the line of another analysis.
    wheatstone, divider = (os.path.abspath(os.path.join(ARGS.examples, n)) for n in ("wheatstone.cir", "divider.cir"))
    text += f"open {wheatstone}\nrun form\nstate form-tran.state\ntype 0 500m\ntype 1 5\nok\nstate form-tran-run.state\n"
    text += "save form-tran.cir\nnew\nrun form\nstate form-new.state\nclose\n"
    text += f"open {divider}\nrun form\nstate form-op.state\ntype 0 .dc v1 0 10 5\nok\nstate form-dc-run.state\n"
    text += f"open {os.path.abspath(os.path.join(ARGS.examples, 'inrush.cir'))}\nstate hand.state\nrun\nstate hand-run.state\nshot hand.png\n"
    # Many probes: the three rated resistors' with the voltages between them (w2, w3 as laid
    # out) and the source's current.
    text += f"open {os.path.abspath(os.path.join(ARGS.examples, 'three-ratings.cir'))}\n"
    text += "probe w2\nprobe w3\nprobe V1\nrun\nstate ratings.state\nshot ratings.png\n"
    for name in examples():  # every example opened: laid out by its topology
        text += f"open {os.path.abspath(os.path.join(ARGS.examples, name + '.cir'))}\nstate example-{name}.state\nshot example-{name}.png\n"
    return text + "state end.state\nquit\n"


def examples():
    return sorted(f[:-4] for f in os.listdir(ARGS.examples) if f.endswith(".cir"))


def element_nodes(path):
    """The nodes of each element of a netlist, by its lower-case name (the element lines only)."""
    nodes = {}
    with open(path, encoding="utf-8") as f:
        for line in f.readlines()[1:]:  # after the title
            words = line.split(";")[0].split()
            if not words or words[0][0] in "*.+" or words[0][0].upper() not in "VIRCLX":
                continue
            name = words[0].lower()
            nodes[name] = words[1:words.index("kovrim")] if name[0] == "x" else words[1:3]
    return nodes


def kept_files():
    """Every example circuit, and the netlists of KEPT made from them beside OUT."""
    examples = sorted(os.path.abspath(os.path.join(ARGS.examples, n)) for n in os.listdir(ARGS.examples) if n.endswith(".cir"))
    return examples + [os.path.join(OUT + "-files", name) for name in sorted(KEPT)]


def make_kept_files():
    os.makedirs(OUT + "-files", exist_ok=True)
    for name, (example, ambient) in KEPT.items():
        with open(os.path.join(ARGS.examples, example), encoding="utf-8") as f:
            text = f.read()
        if ambient is None:
            text = text.replace("\n", "\r\n")
        elif ambient == "fixed":
            text = text.replace(".tran 1 10\n", ".tran 1 10 fixed\n")
        else:
            text = text.replace(".tran 1 10\n", f".temp {ambient}\n.tran 1 10\n")
        with open(os.path.join(OUT + "-files", name), "w", encoding="utf-8", newline="") as f:
            f.write(text)


def state(name):
    return read_state(os.path.join(OUT, name))


def faults(st):
    """What the drawing's own check found misleading on the canvas."""
    return [st[f"drawing.fault.{k}"] for k in range(int(st["drawing.faults"]))]


def traces(st):
    """The plot's traces: heading -> values."""
    return {st[f"plot.trace.{k}.name"]: [float(v) for v in st[f"plot.trace.{k}.values"].split()]
            for k in range(int(st["plot.traces"]))}


def kovhost_net_run(netlist, quiet=True):
    """kovhost net on a file: its exit status, what it printed (the file's path as FILE) and its CSV."""
    path = os.path.abspath(os.path.join(OUT, netlist))
    out = os.path.join(OUT, os.path.basename(netlist) + ".csv")
    run = subprocess.run(["wine", os.path.abspath(ARGS.kovhost), "net", path, "--csv", out] + (["--quiet"] if quiet else []),
                         cwd=OUT, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    printed = (run.stdout + run.stderr).decode("utf-8", "replace").replace(out, "CSV").replace(path, "FILE")
    with open(out, encoding="utf-8") as f:
        return run.returncode, printed, f.read()


def kovhost_net(netlist):
    """kovhost net on a file: heading -> values, from its CSV."""
    status, printed, text = kovhost_net_run(netlist)
    if status != 0:
        raise AssertionError(f"kovhost net {netlist}: exit {status}\n{printed}")
    rows = list(csv.reader(text.splitlines()))
    return {heading: [float(row[k]) for row in rows[1:]] for k, heading in enumerate(rows[0])}


def setUpModule():
    global OUT
    OUT = os.path.abspath(ARGS.out)
    make_kept_files()
    if run_bench(ARGS.bench, OUT, script(), "end.state") != 0:
        st = state("end.state")
        raise RuntimeError("an action failed: " + "; ".join(st[f"status.{k}"] for k in range(int(st["status.count"]))))


class RowsCase(unittest.TestCase):
    def assertRows(self, got, want, rows=slice(None), what=""):
        for heading, values in got.items():
            self.assertIn(heading, want, what)
            a, b = values[rows], want[heading][rows]
            self.assertEqual(len(a), len(b), f"{what} {heading}")
            for k, (x, y) in enumerate(zip(a, b)):
                self.assertLessEqual(abs(x - y), 1e-12 * max(abs(x), abs(y), 1e-30), f"{what} {heading} row {k}")



class SameRows(RowsCase):
    def test_a_saved_circuit_runs_the_same_in_kovhost_net(self):
        # A new canvas's transient is at the controlled step, as kovhost net's default.
        with open(os.path.join(OUT, "inrush.cir"), encoding="utf-8") as f:
            self.assertIn(".tran 1m 200m\n", f.read().splitlines(True))
        for name in ("inrush", "clamp"):
            st = state(f"{name}.state")
            self.assertEqual((st["plot.running"], st["plot.failure"]), ("0", ""), name)
            self.assertRows(traces(st), kovhost_net(f"{name}.cir"), what=name)

    def test_the_potentiometer_follows_its_control_from_the_next_point(self):
        paused, st = state("pot-paused.state"), state("pot.state")
        self.assertEqual((paused["plot.points"], paused["plot.running"]), ("10", "paused"))
        got = traces(st)
        self.assertEqual(len(got["v(n2)"]), 21)
        # Before the slide the rows of the file saved at 50 %, after it those of the file at 20 %.
        self.assertRows(got, kovhost_net("pot.cir"), slice(0, 10), "pot at 50 %")
        self.assertRows(got, kovhost_net("pot-after.cir"), slice(10, 21), "pot at 20 %")
        self.assertNotAlmostEqual(got["v(n2)"][9], got["v(n2)"][10], places=3)
        self.assertEqual(st["part.1.type"] + " " + st["instance.0.values"].split(";")[3], "plugin 20")

    def test_opened_again_the_same_parts_wires_and_rows(self):
        for name in CIRCUITS:
            drawn, opened, rerun = state(f"{name}.state"), state(f"{name}-opened.state"), state(f"{name}-rerun.state")
            for key in ("parts", "wires", "probes"):
                self.assertEqual(opened[key], drawn[key], f"{name} {key}")
            for k in range(int(drawn["parts"])):
                for field in ("name", "type", "net", "at", "value", "nodes"):
                    self.assertEqual(opened[f"part.{k}.{field}"], drawn[f"part.{k}.{field}"], f"{name} part {k} {field}")
            for k in range(int(drawn["wires"])):
                for field in ("a", "b", "node"):
                    self.assertEqual(opened[f"wire.{k}.{field}"], drawn[f"wire.{k}.{field}"], f"{name} wire {k} {field}")
            if name != "pot":  # the drawn pot's run changed its setting half way
                self.assertRows(traces(rerun), traces(drawn), what=f"{name} opened again")
        self.assertRows(traces(state("pot-rerun.state")), kovhost_net("pot-after.cir"), what="pot opened again")

    def test_a_netlist_typed_by_hand_is_laid_out_and_runs(self):
        hand, run = state("hand.state"), state("hand-run.state")
        types = sorted(hand[f"part.{k}.type"] for k in range(int(hand["parts"])))
        self.assertEqual(types, ["C", "GND", "R", "V", "plugin"])
        spots = {hand[f"part.{k}.at"] for k in range(int(hand["parts"]))}
        self.assertEqual(len(spots), len(types), "no two parts on one spot")
        nodes = {hand[f"part.{k}.net"]: hand[f"part.{k}.nodes"] for k in range(int(hand["parts"]))}
        self.assertEqual((nodes["v1"], nodes["x1"], nodes["c1"], nodes["r1"]), ("in 0", "in out", "out 0", "out 0"))
        self.assertEqual(hand["probes"], "v(out) i(x1) p(x1) t(x1)")
        self.assertRows(traces(run), kovhost_net(os.path.abspath(os.path.join(ARGS.examples, "inrush.cir"))), what="by hand")


class NothingLost(RowsCase):
    def test_a_netlist_opened_and_saved_keeps_every_line_but_the_placement_and_runs_the_same(self):
        for path in kept_files():
            name = os.path.basename(path)
            with open(path, encoding="utf-8", newline="") as f:
                original = f.read()
            with open(os.path.join(OUT, f"kept-{name}"), encoding="utf-8", newline="") as f:
                saved = f.read()
            self.assertEqual([line for line in saved.splitlines(True) if not line.startswith("*@")],
                             original.splitlines(True), name)
            self.assertTrue(any(line.startswith("*@ place") for line in saved.splitlines()), name)
            self.assertEqual(kovhost_net_run(f"kept-{name}", quiet=False), kovhost_net_run(path, quiet=False), name)

    def test_the_run_form_runs_the_netlists_own_analysis(self):
        for path in kept_files():
            name = os.path.basename(path)
            st = state(f"kept-{name}.state")
            self.assertEqual((st["plot.running"], st["plot.failure"]), ("0", ""), name)
            got, want = traces(st), kovhost_net(path)
            self.assertEqual(list(got), list(want)[1:], name)  # the probes, in their order
            self.assertRows(got, want, what=name)
        self.assertEqual(state("kept-divider.cir.state")["plot.points"], "1")
        self.assertEqual(state("kept-varistor-iv.cir.state")["plot.points"], "21")


    def test_the_run_form_shows_and_sets_the_analysis_line(self):
        tran, op = state("form-tran.state"), state("form-op.state")
        self.assertEqual([tran[f"form.row.{k}.value"] for k in range(int(tran["form.rows"]))], ["1", "10", "false"])
        self.assertEqual((op["form.rows"], op["form.row.0.value"]), ("1", ".op"))
        new = state("form-new.state")
        self.assertEqual([new[f"form.row.{k}.value"] for k in range(3)], ["1m", "100m", "false"])
        run = state("form-tran-run.state")
        self.assertEqual((run["run.analysis"], run["plot.points"], run["plot.failure"]), (".tran 500m 5", "11", ""))
        with open(os.path.join(OUT, "form-tran.cir"), encoding="utf-8") as f:
            self.assertIn(".tran 500m 5\n", f.read())
        dc = state("form-dc-run.state")
        self.assertEqual((dc["run.analysis"], dc["plot.points"], dc["plot.failure"]), (".dc v1 0 10 5", "3", ""))


class Mouse(unittest.TestCase):
    def test_clicks_join_points_and_wires_and_delete_removes(self):
        st, removed = state("mouse.state"), state("mouse-removed.state")
        self.assertEqual([st[f"wire.{k}.{e}"] for k in range(3) for e in "ab"],
                         ["R1:0 at 112 100", "R2:0 at 262 100", "R1:1 at 112 148", "GND1:0 at 112 300",
                          "R2:1 at 262 148", "w2 at 112 220"])
        self.assertEqual([st[f"part.{k}.nodes"] for k in range(3)], ["n1 0", "n1 0", "0"])
        self.assertEqual(st["probes"], "v(n1)")
        self.assertEqual((removed["wires"], removed["wire.0.number"]), ("1", "1"))
        self.assertEqual([removed[f"part.{k}.nodes"] for k in range(2)], ["n1 n2", "n1 n3"])
        self.assertEqual(removed["probes"], "v(n1)")


class Moves(unittest.TestCase):
    def test_moved_turned_and_dragged_parts_keep_their_wires(self):
        for name in ("moved", "moved-opened"):
            st = state(f"{name}.state")
            parts = {st[f"part.{k}.name"]: (st[f"part.{k}.at"], st[f"part.{k}.size"], st[f"part.{k}.turns"])
                     for k in range(int(st["parts"]))}
            self.assertEqual(parts["V1"], ("140 100", "24 48", "0"), name)
            self.assertEqual(parts["R1"], ("300 150", "48 24", "1"), name)
            self.assertEqual([st[f"wire.{k}.a"] for k in range(3)],
                             ["V1:0 at 152 100", "V1:1 at 152 148", "R1:1 at 300 162"], name)
            self.assertEqual(faults(st), [], name)
            self.assertEqual([st[f"part.{k}.nodes"] for k in range(3)], ["n1 0", "n1 0", "0"], name)


class Plots(unittest.TestCase):
    def test_tick_labels_keep_apart_in_every_plot(self):
        runs = [n for n in os.listdir(OUT) if n.endswith(".state") and state(n)["plot.points"] not in ("", "0")]
        self.assertGreater(len(runs), 10)
        for name in runs:
            st = state(name)
            boxes = [(st[f"plot.label.{k}"].split("|")[0], rect(st[f"plot.label.{k}"].split("|")[1]))
                     for k in range(int(st["plot.labels"]))]
            self.assertGreater(len(boxes), 4, name)
            for i, (a, (ax, ay, aw, ah)) in enumerate(boxes):
                for b, (bx, by, bw, bh) in boxes[i + 1:]:
                    self.assertTrue(ax + aw <= bx or bx + bw <= ax or ay + ah <= by or by + bh <= ay,
                                    f"{name}: {a} and {b} overlap")

    def test_a_panel_per_quantity_the_axis_in_the_title_and_the_ratings(self):
        st = state("ratings.state")
        names = [st[f"plot.trace.{k}.name"] for k in range(int(st["plot.traces"]))]
        self.assertGreaterEqual(len(names), 8)
        units = {"v": "V", "i": "A", "p": "W", "t": "\u00b0C"}
        panels = {}
        for name in names:
            panels.setdefault(units[name[0]], []).append(name)
        self.assertEqual([st[f"plot.panel.{k}"] for k in range(int(st["plot.panels"]))],
                         [unit + " " + " ".join(members) for unit, members in panels.items()])
        self.assertEqual((st["plot.title"], st["plot.xaxis"]), (".tran 0 s to 6 s, step 500 ms", "0 6"))
        ratings = {st[f"plot.trace.{k}.name"]: float(st[f"plot.trace.{k}.rating"]) for k in range(int(st["plot.traces"]))}
        self.assertEqual((ratings["p(xa)"], ratings["p(xb)"], ratings["p(xc)"], ratings["v(in)"]), (0.25, 0.5, 1, 0))
        self.assertEqual(faults(st), [])
        self.assertEqual(int(st["clipped.count"]), 0)


class Pictures(unittest.TestCase):
    def check(self, st, shot):
        cx, cy, _, _ = rect(st["canvas.rect"])
        boxes = [rect(st[f"part.{k}.at"] + " " + st[f"part.{k}.size"]) for k in range(int(st["parts"]))]
        dots = [[int(v) for v in d.split()] for d in st["dots"].split(",") if d]
        # Each wire in its colour at the middle of its path's longest segment, unless a part or
        # a junction's dot is drawn over that spot.
        for k in range(int(st["wires"])):
            path = [[int(v) for v in s.split()] for s in st[f"wire.{k}.path"].split(",")]
            (ax, ay), (bx, by) = max(zip(path, path[1:]), key=lambda s: abs(s[0][0] - s[1][0]) + abs(s[0][1] - s[1][1]))
            x, y = (ax + bx) // 2, (ay + by) // 2
            if any(px - 2 <= x <= px + w + 2 and py - 2 <= y <= py + h + 2 for px, py, w, h in boxes) or \
                    any(abs(x - dx) <= 5 and abs(y - dy) <= 5 for dx, dy in dots):
                continue
            near = [shot[cy + 1 + y + dy][cx + 1 + x + dx] for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
            self.assertIn(WIRE, near, f"wire {k} at {x} {y}")
        x, y, w, h = rect(st["plot.rect"])
        for k in range(int(st["plot.traces"])):
            want = colour(st[f"plot.trace.{k}.colour"])
            drawn = sum(p == want for row in shot[y:y + h] for p in row[x:x + w])
            self.assertGreater(drawn, 30, st[f"plot.trace.{k}.name"])
        clipped = [st[f"clipped.{k}"] for k in range(int(st["clipped.count"]))]
        self.assertEqual(clipped, [])
        self.assertEqual(faults(st), [])

    def test_the_three_circuits_with_their_plots_in_english_and_hebrew(self):
        for name in CIRCUITS:
            for suffix, layout in (("", "ltr"), ("-he", "rtl")):
                st = state(f"{name}{suffix}.state")
                self.assertEqual(st["layout"], layout)
                self.check(st, read_png(os.path.join(OUT, f"{name}{suffix}.png")))
        self.check(state("hand-run.state"), read_png(os.path.join(OUT, "hand.png")))

    def test_every_example_opens_as_its_netlist_reads(self):
        for name in examples():
            st = state(f"example-{name}.state")
            self.assertEqual(faults(st), [], name)
            self.assertEqual(int(st["clipped.count"]), 0, name)
            parts = {st[f"part.{k}.net"]: st[f"part.{k}.nodes"].split() for k in range(int(st["parts"]))
                     if st[f"part.{k}.type"] != "GND"}
            self.assertEqual(parts, element_nodes(os.path.join(ARGS.examples, name + ".cir")), name)

    def test_hebrew_mirrors_the_window_but_not_the_circuit(self):
        en, he = state("inrush.state"), state("inrush-he.state")
        width = int(he["window"].split()[0])
        ex, ey, ew, eh = rect(en["canvas.rect"])
        self.assertEqual(rect(he["canvas.rect"]), (width - ex - ew, ey, ew, eh))
        for k in range(int(en["wires"])):
            self.assertEqual(he[f"wire.{k}.a"], en[f"wire.{k}.a"])


if __name__ == "__main__":
    run_tests(sys.modules[__name__], ["bench", "kovhost", "examples", "out"])
