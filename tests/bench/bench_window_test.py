#!/usr/bin/env python3
"""The windowed bench as a person checks it: kovbench.exe runs one script of actions under
Xvfb with Wine's X11 driver, then its screenshots and state dumps are read back.

Usage: bench_window_test.py --bench kovbench.exe --pictures DIR --out DIR
(DIR of --pictures holds the module's pictures as the build drew them, SIMPLE.bmp and so on).
Wine's environment (WINEPREFIX) comes from the caller."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_session import colour, read_state, rect, run_bench, run_tests  # noqa: E402
from pictures import read_bmp, read_png  # noqa: E402

SCRIPT = """\
shot en.png
state en.state
place 0 40 40
edit Res1
state form-default.state
type 0 4k65
type 2 E12
ok
shot form-mended.png
state form-mended.state
lang Hebrew
state form-hebrew.state
shot he.png
state he.state
lang English
close
place 1 200 40
state control-default.state
edit Res2
type 3 12.5
type 4 true
ok
close
state control-log.state
slide Res2 40
state control-slid.state
place 4 40 200
edit Res3
state form-varistor.state
close
place 0 40 300
edit Res4
type 0 100
type 1 0.25
type 3 3900
type 4 2
type 5 10
type 6 0.05
ok
close
remove Res1
remove Res2
remove Res3
part V 300 300
part R 300 400
ground 200 480
wire V1:0 Res4:0
wire Res4:1 R1:0
wire R1:1 GND1
wire V1:1 w3
edit V1
type 1 12
ok
edit R1
type 0 20
ok
probe Res4
probe w2
run dt=1 stop=11
state run.state
shot run.png
remove V1
remove R1
remove GND1
place 0 300 40
place 1 400 40
place 2 300 140
place 3 400 140
place 4 300 240
place 5 400 240
{fit}lang English
mathlib off
edit Res5
ok
close
mathlib on
lang Klingon
run dt=1u stop=2
part R 10 10
part R 490 10
place 0 480 500
move R1 480 10
edit R1
type 0 abc
ok
close
frobnicate
state status.state
quit
"""

# Every text in its place in every language: each kind's edit form open in turn, with the
# control of the variable resistor and the plot of the run on screen.
LANGUAGES = ["ar", "zh", "de", "en", "es", "fr", "he", "it", "ja", "pt", "ru", "id", "hi"]
FORMS = ["Res5", "Res6", "Res7", "Res8", "Res9", "Res10"]
SCRIPT = SCRIPT.replace("{fit}", "".join(
    f"lang {lang}\n" + "".join(f"edit {name}\nstate fit-{lang}-{name}.state\nclose\n" for name in FORMS)
    + f"select Res6\nstate fit-{lang}-control.state\n" for lang in LANGUAGES))

# What the catalogue and the edit forms say, as the module's string table has it.
ENGLISH_ITEMS = ["Standard", "Variable", "Potensiometer", "Thermistor CTN", "Varistor", "Variable with time"]
HEBREW_ITEMS = ["קל", "משתנה", "משתנה", "Thermistor", "Varistor", "משתנה בזמן"]
CATALOGUE_PICTURES = ["SIMPLE", "POTENTIO", "POTENTIO", "THERMIS", "VARISTANCE", "TEMPS"]
STANDARD_LABELS = ["Value", "Power", "Serie", "Temperature", "Cooling", "Time-cons.", "Rate of  Newton"]
STANDARD_UNITS = ["Ohm", "Watts", "", "ppm", "cm2", "s", "J.cm-2"]
STANDARD_DEFAULTS = ["1k", "0", "E24", "0", "0", "0", "0"]
HEBREW_STANDARD_LABELS = ["ערך", "כוח", "סדרה", "טמפרטורה", "קירור", "ש. שעה", "Coef. ניוטון"]
VARISTOR_LABELS = ["Coef. dependent on geometry", "Power", "Nonlinear coef. of material"]
MAGENTA = (255, 0, 255)
MENDED_GROUND = (255, 230, 120)

ARGS = None
OUT = None
EXIT_STATUS = None


def state(name):
    return read_state(os.path.join(OUT, name))


def dark(pixel):
    return max(pixel) < 110


def setUpModule():
    global OUT, EXIT_STATUS
    OUT = os.path.abspath(ARGS.out)
    EXIT_STATUS = run_bench(ARGS.bench, OUT, SCRIPT, "status.state")


class Palette(unittest.TestCase):
    def check_pictures(self, st, shot):
        background = colour(st["palette.background"])
        for i, name in enumerate(CATALOGUE_PICTURES):
            stored = read_bmp(os.path.join(ARGS.pictures, name + ".bmp"))
            x, y, w, h = rect(st[f"palette.item.{i}.picture"])
            scale = int(st[f"palette.item.{i}.scale"])
            self.assertEqual((w, h), (len(stored[0]) * scale, len(stored) * scale), name)
            for py, row in enumerate(stored):
                for px, want in enumerate(row):
                    for dy in range(scale):
                        for dx in range(scale):
                            got = shot[y + py * scale + dy][x + px * scale + dx]
                            expected = background if want == MAGENTA else want
                            self.assertEqual(got, expected, f"{name} pixel ({px}, {py}) of item {i}")

    def test_six_items_with_their_pictures_keyed(self):
        st = state("en.state")
        self.assertEqual(st["palette.page"], "Resistors")
        self.assertEqual(st["palette.items"], "6")
        self.assertEqual([st[f"palette.item.{i}.name"] for i in range(6)], ENGLISH_ITEMS)
        self.check_pictures(st, read_png(os.path.join(OUT, "en.png")))

    def test_hebrew_mirrors_the_palette(self):
        en, he = state("en.state"), state("he.state")
        self.assertEqual((en["layout"], he["layout"]), ("ltr", "rtl"))
        self.assertEqual([he[f"palette.item.{i}.name"] for i in range(6)], HEBREW_ITEMS)
        width = int(he["window"].split()[0])
        ex, ey, ew, eh = rect(en["palette.rect"])
        self.assertEqual(rect(he["palette.rect"]), (width - ex - ew, ey, ew, eh))
        en_shot, he_shot = read_png(os.path.join(OUT, "en.png")), read_png(os.path.join(OUT, "he.png"))
        for i in range(6):
            x, y, w, h = rect(en[f"palette.item.{i}.picture"])
            self.assertEqual(rect(he[f"palette.item.{i}.picture"]), (width - x - w, y, w, h))
        # The pictures keep their own orientation; only their places are mirrored.
        self.check_pictures(he, he_shot)
        # The names stand after the picture in reading order: right of it in English, left in Hebrew.
        px, _, pw, _ = rect(he["palette.item.0.picture"])
        for shot, st, side in ((en_shot, en, "right"), (he_shot, he, "left")):
            x, y, w, h = rect(st["palette.item.0.picture"])
            lx, _, lw, _ = rect(st["palette.rect"])
            left = sum(dark(p) for row in shot[y:y + h] for p in row[lx:x - 2])
            right = sum(dark(p) for row in shot[y:y + h] for p in row[x + w + 2:lx + lw])
            self.assertGreater(right if side == "right" else left, 20, f"name {side} of the picture")
            self.assertEqual(left if side == "right" else right, 0, f"nothing on the other side ({side})")


class EditForm(unittest.TestCase):
    def rows(self, st):
        return [st[f"form.row.{r}.label"] for r in range(int(st["form.rows"]))]

    def test_rows_follow_the_descriptor(self):
        st = state("form-default.state")
        self.assertEqual((st["form"], st["form.instance"]), ("edit", "Res1"))
        self.assertEqual(self.rows(st), STANDARD_LABELS)
        self.assertEqual([st[f"form.row.{r}.unit"] for r in range(7)], STANDARD_UNITS)
        self.assertEqual([st[f"form.row.{r}.value"] for r in range(7)], STANDARD_DEFAULTS)
        self.assertEqual(self.rows(state("form-varistor.state")), VARISTOR_LABELS)

    def test_a_mended_value_is_shown_as_mended(self):
        st = state("form-mended.state")
        self.assertEqual((st["form.row.0.mended"], st["form.row.0.typed"], st["form.row.0.value"]), ("1", "4k65", "4.7k"))
        self.assertIn("4k65", st["form.row.0.note"])
        self.assertIn("4k65", st["form.row.0.tooltip"])
        self.assertIn("4.7k", st["form.row.0.tooltip"])
        self.assertEqual([st[f"form.row.{r}.mended"] for r in range(1, 7)], ["0"] * 6)
        self.assertTrue(state("control-default.state")["instance.0.values"].startswith("4.7k;0;E12;"))
        shot = read_png(os.path.join(OUT, "form-mended.png"))

        def ground(row):
            x, y, w, h = rect(st[f"form.row.{row}.edit"])
            return sum(p == MENDED_GROUND for line in shot[y:y + h] for p in line[x:x + w]) / (w * h)

        self.assertGreater(ground(0), 0.4)
        self.assertEqual(ground(1), 0)

    def test_a_language_switch_fetches_the_labels_again(self):
        st = state("form-hebrew.state")
        self.assertEqual(self.rows(st), HEBREW_STANDARD_LABELS)
        self.assertEqual(st["form.row.0.value"], "4.7k")


class Control(unittest.TestCase):
    def test_trackbar_follows_the_visual_record(self):
        default, log, slid = state("control-default.state"), state("control-log.state"), state("control-slid.state")
        self.assertEqual((default["control"], default["control.instance"]), ("trackbar", "Res2"))
        self.assertEqual((default["control.range"], default["control.position"]), ("1 99", "50"))
        self.assertEqual(default["control.caption"], "50 %")
        self.assertEqual((log["control.range"], log["control.position"]), ("10 90", "12"))  # 12.5 to even
        self.assertEqual(slid["control.position"], "40")
        self.assertEqual(slid["instance.1.values"].split(";")[3], "40")

    def test_kinds_without_a_control_show_none(self):
        self.assertEqual(state("form-varistor.state")["control"], "none")


class Run(unittest.TestCase):
    def test_the_plot_is_drawn_and_the_destruction_list_fills(self):
        st = state("run.state")
        self.assertEqual((st["plot.points"], st["plot.running"]), ("12", "0"))
        # Above the rating from the operating point at t = 0 on: one line for the episode, not
        # one per step. The circuit the bench runs carries the canvas's number (number=4), so
        # the plug-in's own text names the canvas's Res4.
        self.assertEqual(st["destruction.count"], "1")
        self.assertTrue(st["destruction.0"].startswith("step 0 (t = 0 s): Res4: Resistor Res4 was destroyed (P)"),
                        st["destruction.0"])
        temperatures = [float(v) for v in st["plot.trace.2.values"].split()]
        self.assertGreater(temperatures[-1], temperatures[1])
        shot = read_png(os.path.join(OUT, "run.png"))
        x, y, w, h = rect(st["plot.rect"])
        self.assertEqual([st[f"plot.trace.{k}.name"] for k in range(4)], ["i(xres4)", "p(xres4)", "t(xres4)", "v(n2)"])
        for k in range(4):
            want = colour(st[f"plot.trace.{k}.colour"])
            drawn = sum(p == want for row in shot[y:y + h] for p in row[x:x + w])
            self.assertGreater(drawn, 40, st[f"plot.trace.{k}.name"])


class Fit(unittest.TestCase):
    def test_every_text_fits_its_place_in_every_language(self):
        for lang in LANGUAGES:
            for name in FORMS + ["control"]:
                st = state(f"fit-{lang}-{name}.state")
                clipped = [st[f"clipped.{k}"] for k in range(int(st["clipped.count"]))]
                self.assertEqual(clipped, [], f"{lang} {name}")
            self.assertEqual(state(f"fit-{lang}-Res10.state")["form"], "edit")

    def test_an_open_form_leaves_the_control_and_the_plot_free(self):
        def apart(a, b):
            (ax, ay, aw, ah), (bx, by, bw, bh) = rect(a), rect(b)
            return ax + aw <= bx or bx + bw <= ax or ay + ah <= by or by + bh <= ay

        for lang in LANGUAGES:
            for name in FORMS:
                st = state(f"fit-{lang}-{name}.state")
                for other in ("plot.rect", "control.title.rect"):
                    self.assertTrue(apart(st["form.rect"], st[other]), f"{lang} {name} {other}")
            st = state(f"fit-{lang}-control.state")
            self.assertTrue(apart(st["control.rect"], st["plot.rect"]), lang)


class Status(unittest.TestCase):
    def test_reports_and_failures_go_to_the_status_list(self):
        st = state("status.state")
        lines = [st[f"status.{k}"] for k in range(int(st["status.count"]))]
        self.assertTrue(any("StrKyvToFloat" in line for line in lines), lines)
        self.assertTrue(any("frobnicate" in line for line in lines), lines)
        # A host part's value goes through the netlist reader, which says what it expected.
        self.assertTrue(any(line.startswith('R1: "abc" is not taken: ') and "expected" in line for line in lines), lines)
        self.assertIn("Run not started: more than 1000000 steps (stop time / time step)", lines)
        klingon = [line for line in lines if "Klingon" in line]
        self.assertEqual(len(klingon), 1, lines)
        self.assertIn("lang 'Klingon': unknown language", klingon[0])
        self.assertNotIn("--lang", klingon[0])
        # Nothing placed or moved off the canvas.
        self.assertEqual(len([line for line in lines if "would leave the canvas" in line]), 3, lines)

    def test_a_failed_action_makes_the_exit_status_2(self):
        self.assertEqual(EXIT_STATUS, 2)


if __name__ == "__main__":
    run_tests(sys.modules[__name__], ["bench", "pictures", "out"])
