#!/usr/bin/env bash
# Installs what is missing, builds everything (the API reference and the Pascal host too) and
# runs every test: the DLL's tests and the C and Pascal hosts under 32-bit Wine, then the
# Win32-free code natively under the sanitizers with short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
# The Free Pascal cross compiler of the Pascal host: built once, kept in the build tree.
bash scripts/fpc-cross.sh build/fpc-cross >/dev/null
cmake --preset win >/dev/null
cmake --build build/win -j "$jobs"

. scripts/wine-env.sh build/win
status=0
ctest --test-dir build/win --output-on-failure -j "$jobs" || status=1
wineserver -k >/dev/null 2>&1 || true

cmake --preset native -DKOVRIM_FUZZ_SECONDS="${KOVRIM_FUZZ_SECONDS:-20}" >/dev/null
cmake --build build/native -j "$jobs"
ctest --test-dir build/native --output-on-failure -j "$jobs" || status=1

exit $status
