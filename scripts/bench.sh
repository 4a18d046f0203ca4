#!/usr/bin/env bash
# Builds the benchmark and runs it under Wine, after a line on the machine it runs on.
# The figures are information: nothing here passes or fails on a clock. An argument times
# only the cases whose names begin with it; `bash scripts/bench.sh circuit` runs the circuit
# engine beside ngspice (bench/circuit/side_by_side.py; its options follow), and
# `bash scripts/bench.sh circuit-table` the circuit benchmark's own table of ladders and grids,
# `bash scripts/bench.sh circuit-steps` the controlled step beside the fixed one
# (bench/circuit/step_choice.py).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/win/CMakeCache.txt ]; then
  cmake --preset win >/dev/null
fi
bench=kovrim_bench
mode=${1:-}
case "$mode" in circuit | circuit-table | circuit-steps) bench=kovrim_circuit_bench; shift ;; esac
cmake --build build/win -j "$(nproc)" --target "$bench" >/dev/null
. scripts/wine-env.sh build/win
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
echo "machine: $(nproc) CPUs, $cpu, $(wine --version)"
if [ "$mode" = circuit ]; then
  exec python3 bench/circuit/side_by_side.py build/win/bin "$@"
fi
if [ "$mode" = circuit-steps ]; then
  exec python3 bench/circuit/step_choice.py build/win/bin "$@"
fi
out=$(mktemp)
# Output through a file: a persistent wineserver keeps pipes open.
(cd build/win/bin && wine "$bench.exe" "$@" >"$out" 2>&1) || { cat "$out"; rm -f "$out"; exit 1; }
tr -d '\r' <"$out"
rm -f "$out"
