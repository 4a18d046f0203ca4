# Sourced by the scripts: a short progress summary instead of the tools' own output.
#
#   step "Building the Windows tree" cmake --build build/win -j 8
#
# runs the command with its output in build/logs/NAME.log (NAME from the title) and prints one
# line: the title, then ok or FAILED and the seconds it took. On failure the log's last lines
# follow (STEP_TAIL of them, 40 by default) with the log's path, and the command's exit status
# is returned, so that under `set -e` the script stops there. The command runs in the current
# shell: `step "..." . scripts/wine-env.sh build/win` keeps its exports.
#
#   test_step "Testing under Wine" ctest --test-dir build/win --output-on-failure
#
# is a step for ctest: it also prints ctest's closing line, and on failure the output of the
# tests that failed (the log without the lines of the tests that passed).
kovrim_logs="$(pwd)/build/logs"
mkdir -p "$kovrim_logs"

step_log() {
  printf '%s/%s.log' "$kovrim_logs" "$(printf '%s' "$1" | tr 'A-Z' 'a-z' | tr -cs 'a-z0-9' '-' | sed 's/^-*//; s/-*$//')"
}

step() {
  local title=$1
  shift
  local log started=$SECONDS code=0
  log=$(step_log "$title")
  printf '%s ... ' "$title"
  "$@" >"$log" 2>&1 </dev/null || code=$?
  if [ "$code" -eq 0 ]; then
    printf 'ok (%d s)\n' $((SECONDS - started))
  else
    printf 'FAILED (exit status %d, %d s)\n' "$code" $((SECONDS - started))
    if [ "${STEP_TAIL:-40}" -gt 0 ]; then
      tail -n "${STEP_TAIL:-40}" "$log" | sed 's/^/    /'
      printf '    the whole output: %s\n' "$log"
    fi
  fi
  return "$code"
}

test_step() {
  local title=$1 code=0 log
  log=$(step_log "$title")
  STEP_TAIL=0 step "$@" || code=$?
  if [ "$code" -ne 0 ]; then
    grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^ +Start +[0-9]+: ' "$log" | head -n 400 |
      sed 's/^/    /'
    printf '    the whole output: %s\n' "$log"
  else
    grep -E '^[0-9]+% tests passed' "$log" || true  # as ctest writes it, for readers of the closing line
  fi
  return "$code"
}
