#!/usr/bin/env bash
# Builds the benchmark and runs it under Wine, after a line on the machine it runs on.
# The figures are information: nothing here passes or fails on a clock. An argument times
# only the cases whose names begin with it; `bash scripts/bench.sh circuit` runs the circuit
# benchmark (bench/circuit) instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/win/CMakeCache.txt ]; then
  cmake --preset win >/dev/null
fi
bench=kovrim_bench
if [ "${1:-}" = circuit ]; then bench=kovrim_circuit_bench; shift; fi
cmake --build build/win -j "$(nproc)" --target "$bench" >/dev/null
. scripts/wine-env.sh build/win
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
echo "machine: $(nproc) CPUs, $cpu, $(wine --version)"
out=$(mktemp)
# Output through a file: a persistent wineserver keeps pipes open.
(cd build/win/bin && wine "$bench.exe" "$@" >"$out" 2>&1) || { cat "$out"; rm -f "$out"; exit 1; }
tr -d '\r' <"$out"
rm -f "$out"
