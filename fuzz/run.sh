#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time: first over the kept corpus (inputs that once
# found a fault stay there as regression cases), then on fresh inputs in a scratch folder.
# Usage: run.sh FUZZER CORPUS_DIR WORK_DIR SECONDS
set -euo pipefail
fuzzer=$1 corpus=$2 work=$3 seconds=$4
mkdir -p "$work/new" "$work/artifacts"
if [ -d "$corpus" ] && [ -n "$(ls -A "$corpus" 2>/dev/null)" ]; then
  "$fuzzer" -runs=0 "$corpus"
fi
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/new" ${corpus:+$( [ -d "$corpus" ] && echo "$corpus")}
