#!/usr/bin/env bash
# Runs one test program and passes it only when it exits with status 0 AND its output holds
# its final summary of success. Either alone can lie: under Wine a process that dies of an
# unhandled exception can exit with status 0, and a program can print its summary and then
# fail on its way out. Standard error is merged into standard output.
# Usage: run_checked_test.sh SUMMARY_REGEX PROGRAM [ARGUMENTS...]
set -u
summary=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

if [ "$status" -ne 0 ]; then
  echo "FAILED: exit status $status"
  exit 1
fi
if ! grep -Eq -- "$summary" "$log"; then
  echo "FAILED: no summary of success (/$summary/) in the output, though the exit status was 0"
  exit 1
fi
