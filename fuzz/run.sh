#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time: first once over the kept corpus (inputs that
# once found a fault stay there as regression cases), then on fresh inputs, which go into a
# scratch folder of the build.
# Usage: run.sh FUZZER CORPUS_DIR WORK_DIR SECONDS
set -euo pipefail
fuzzer=$1 corpus=$2 work=$3 seconds=$4
mkdir -p "$work/new" "$work/artifacts"
seeds=()
if [ -d "$corpus" ] && [ -n "$(ls -A "$corpus")" ]; then
  "$fuzzer" -runs=0 "$corpus"
  seeds=("$corpus")
fi
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/new" "${seeds[@]}"
