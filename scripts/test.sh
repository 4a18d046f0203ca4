#!/usr/bin/env bash
# Installs what is missing, builds everything (the API reference and the Pascal host too) and
# runs every test: the DLL's tests and the C and Pascal hosts under 32-bit Wine, then the
# Win32-free code natively under the sanitizers with short fuzz runs.
# It prints one line per step; each step's output is in build/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/progress.sh
jobs=$(nproc)
status=0

step "Installing what is missing" bash scripts/install-deps.sh
# The Free Pascal cross compiler of the Pascal host: built once, kept in the build tree.
step "Building the Free Pascal cross compiler" bash scripts/fpc-cross.sh build/fpc-cross
step "Configuring the Windows tree" cmake --preset win
step "Building the Windows tree" cmake --build build/win -j "$jobs"
step "Starting Wine" . scripts/wine-env.sh build/win
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT  # the persistent server ends with the script
test_step "Testing under Wine" ctest --test-dir build/win --output-on-failure -j "$jobs" || status=1
wineserver -k >/dev/null 2>&1 || true

step "Configuring the native tree" cmake --preset native -DKOVRIM_FUZZ_SECONDS="${KOVRIM_FUZZ_SECONDS:-20}"
step "Building the native tree" cmake --build build/native -j "$jobs"
test_step "Testing natively, with the sanitizers and fuzzing" \
  ctest --test-dir build/native --output-on-failure -j "$jobs" || status=1

[ "$status" -eq 0 ] && echo "All tests passed." || echo "Some tests failed; see above."
exit $status
