#!/usr/bin/env bash
# A short tour of Kovrim.dll through the console host kovhost.exe: installs what is missing,
# builds the Windows tree and runs the tour under Wine. Files go to build/win/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/win -j "$(nproc)" --target kovhost >/dev/null
. scripts/wine-env.sh build/win

demo=build/win/demo
mkdir -p "$demo"
cd "$demo"
kovhost() { wine ../bin/kovhost.exe "$@"; }
step() {
  printf '\n\033[1m=== %s\033[0m\n$ kovhost' "$1"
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

step "The catalogue in English" catalogue --lang en --kind standard
step "A right-to-left language: Hebrew" catalogue --lang he --kind thermistor --no-docs
step "A values text snapped to E12, with its mending shown" \
  check --kind standard --values '4k65;-1;E12;abc;2;10;0.05;'
step "The circuit elements of a potentiometer" elements --kind potentiometer --values '10k;0.5;E12;25;false;'
step "A standard resistor (3900 ppm/K) heating with Newton cooling" \
  run --kind standard --values '100;5;;3900;2;10;0.01;' --source dc:12 --rs 20 --dt 2 --steps 40 --print-every 4 --out standard
step "A thermistor's self-heating" \
  run --kind thermistor --values '1k;2;;3500;50;' --source dc:30 --rs 100 --dt 1 --steps 10 --out thermistor
step "A varistor clamping a 400 V surge on a 10 V line" \
  run --kind varistor --values '3.2e-9;0;5;' --source pulse:10:400:0.1:0.2 --rs 50 --dt 0.05 --steps 8 --out varistor
step "A hard solve: a stiff varistor (K 1e-40, n 30) after a step to 1000 V settles at 25.0976 V" \
  run --kind varistor --values '1e-40;5;30;' --source pulse:0:1000:0.5:1 --rs 10 --dt 0.1 --steps 20 --print-every 2 --out stiff-varistor
step "A resistor varying in time, 1 ohm to 1 kohm over 2 s" \
  run --kind time --values '1k;0;;0;0;0;0;2;false;' --source dc:5 --rs 10 --dt 0.25 --steps 12 --out time
step "Power above the rating: destruction messages" \
  run --kind standard --values '100;0.25;;0;2;10;0.05;' --source dc:12 --rs 20 --dt 1 --steps 4 --out destroyed
step "The seven pictures" pictures --out pictures.png

wineserver -k >/dev/null 2>&1 || true
printf '\nFiles written to %s:\n' "$(pwd)"
(ls -1 *.csv *.svg *.png 2>/dev/null || true) | sed 's/^/  /'
[ "$failures" -eq 0 ] || { echo "$failures step(s) of the tour failed"; exit 1; }
