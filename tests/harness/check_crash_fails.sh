#!/usr/bin/env bash
# Configures the harness project and runs each of its tests through ctest: only the probe that
# ends cleanly with its summary may pass; the one that exits 0 without its summary and the
# two that fault must fail, each for its own reason.
# Usage: check_crash_fails.sh CMAKE CTEST SOURCE_DIR WORK_DIR RUNNER PROBE
set -u
cmake=$1 ctest=$2 source=$3 work=$4 runner=$5 probe=$6
"$cmake" -S "$source/tests/harness" -B "$work" -DKOVRIM_SOURCE_DIR="$source" \
  -DKOVRIM_TEST_RUNNER="$runner" -DKOVRIM_PROBE="$probe" >/dev/null || exit 1

failures=0
# expect MODE passes|fails [TEXTS THE OUTPUT MUST HOLD...]
expect() {
  local mode=$1 verdict=$2 output status reason
  shift 2
  output=$("$ctest" --test-dir "$work" -R "^$mode\$" --output-on-failure 2>&1)
  status=$?
  printf '%s\n' "$output" | sed "s/^/[$mode] /"
  if ! printf '%s\n' "$output" | grep -q "tests passed\|tests failed"; then
    echo "WRONG: $mode: ctest ran no test"; failures=$((failures + 1)); return
  fi
  if [ "$verdict" = passes ] && [ $status -ne 0 ]; then
    echo "WRONG: $mode should pass"; failures=$((failures + 1))
  elif [ "$verdict" = fails ] && [ $status -eq 0 ]; then
    echo "WRONG: $mode should fail"; failures=$((failures + 1))
  fi
  for reason in "$@"; do
    if ! printf '%s\n' "$output" | grep -qF -- "$reason"; then
      echo "WRONG: $mode did not fail for its reason: $reason"; failures=$((failures + 1))
    fi
  done
}

expect clean passes
expect no-summary fails "no summary of success"
expect fault fails
expect fault-filtered fails "crashed: unhandled exception 0xC0000005 at 0x" "FAILED: exit status 8"

if [ $failures -ne 0 ]; then
  echo "$failures wrong verdicts"
  exit 1
fi
echo "every verdict right"
