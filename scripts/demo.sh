#!/usr/bin/env bash
# A short tour of Kovrim.dll through the console host kovhost.exe: installs what is missing,
# builds the Windows tree and runs the tour under Wine. Files go to build/win/demo/; the
# set-up prints one line per step, with its output in build/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/progress.sh
step "Installing what is missing" bash scripts/install-deps.sh
step "Configuring the Windows tree" cmake --preset win
step "Building kovhost, the bench and the DLLs" cmake --build build/win -j "$(nproc)" --target kovhost kovbench
step "Starting Wine" . scripts/wine-env.sh build/win
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT  # the persistent server ends with the script

demo=build/win/demo
bench_actions=$(pwd)/workbench/demo-actions.txt
mkdir -p "$demo"
cd "$demo"
kovhost() { wine ../bin/kovhost.exe "$@"; }
# Headings in bold on a terminal only, and never with NO_COLOR set.
bold='' plain=''
if [ -t 1 ] && [ -z "${NO_COLOR:-}" ]; then bold=$'\033[1m' plain=$'\033[0m'; fi
show() {
  printf '\n%s=== %s%s\n$ kovhost' "$bold" "$1" "$plain"
  printf ' %q' "${@:2}"
  printf '\n\n'
  local code=0
  kovhost "${@:2}" || code=$?
  if [ "$code" -ne 0 ]; then
    echo "(kovhost ended with exit code $code)"
    failures=$((failures + 1))
  fi
}
failures=0

show "The catalogue in English" catalogue --lang en --kind standard
show "A right-to-left language: Hebrew" catalogue --lang he --kind thermistor --no-docs
show "A values text snapped to E12, each field with what happened to it" \
  check --kind standard --values '4k65;-1;E12;abc;2;10;0.05;'
show "The circuit elements of a potentiometer" elements --kind potentiometer --values '10k;0.5;E12;25;false;'
show "A standard resistor (3900 ppm/K) heating with Newton cooling" \
  run --kind standard --values '100;5;;3900;2;10;0.01;' --source dc:12 --rs 20 --dt 2 --steps 40 --print-every 4 --out standard
show "A thermistor's self-heating" \
  run --kind thermistor --values '1k;2;;3500;50;' --source dc:30 --rs 100 --dt 1 --steps 10 --out thermistor
show "A varistor clamping a 400 V surge on a 10 V line" \
  run --kind varistor --values '3.2e-9;0;5;' --source pulse:10:400:0.1:0.2 --rs 50 --dt 0.05 --steps 8 --out varistor
show "A hard solve: a stiff varistor (K 1e-40, n 30) after a step to 1000 V settles at 25.0976 V" \
  run --kind varistor --values '1e-40;5;30;' --source pulse:0:1000:0.5:1 --rs 10 --dt 0.1 --steps 20 --print-every 2 --out stiff-varistor
show "A resistor varying in time, 1 ohm to 1 kohm over 2 s" \
  run --kind time --values '1k;0;;0;0;0;0;2;false;' --source dc:5 --rs 10 --dt 0.25 --steps 12 --out time
show "Power above the rating: the plug-in's message every step, told once per episode" \
  run --kind standard --values '100;0.25;;0;2;10;0.05;' --source dc:12 --rs 20 --dt 1 --steps 40 --print-every 10 --out destroyed
show "The defaults: no rating and no cooling, which the run says" run --kind standard --source dc:1e6 --steps 2 --out defaults
show "A circuit: a thermistor limiting a capacitor's inrush current, with its plot" \
  net ../../../examples/circuits/inrush.cir --print-every 20 --csv inrush.csv --svg inrush.svg
show "The seven pictures and six symbols, captioned in Japanese" pictures --out pictures.png --lang ja

printf '\n%s=== %s%s\n$ kovbench --desktop 1200x800 --script %s\n' "$bold" "The windowed bench under Xvfb: palette, mended form, control, a circuit run" "$plain" "$bench_actions"
rm -f bench-*.png bench-*.cir
xvfb-run -a -s "-screen 0 1280x1024x24" wine ../bin/kovbench.exe --desktop 1200x800 \
  --script "$bench_actions" </dev/null >/dev/null 2>&1 || { echo "(an action of the bench failed)"; failures=$((failures + 1)); }
[ -f bench-circuit.png ] || { echo "(the bench wrote no screenshots)"; failures=$((failures + 1)); }
[ -f bench-inrush.cir ] && show "The circuit the bench saved, run in kovhost net" net bench-inrush.cir --csv bench-inrush.csv --quiet

printf '\nFiles written to %s:\n' "$(pwd)"
(ls -1 *.csv *.svg *.png *.cir 2>/dev/null || true) | sed 's/^/  /'
[ "$failures" -eq 0 ] || { echo "$failures step(s) of the tour failed"; exit 1; }
