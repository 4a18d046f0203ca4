# Sourced: the Wine environment of one build tree, with a persistent wineserver so that each
# test executable starts in milliseconds. Usage: . scripts/wine-env.sh BUILD_DIR
kovrim_build_dir=$(cd "$1" && pwd)
export WINEPREFIX="$kovrim_build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
fi
wineserver -p >/dev/null 2>&1 || true
# The prefix's services start with the first Wine process and inherit its standard handles,
# which then stay open while the server lives: start them here, away from the pipes through
# which ctest reads each test's output (else ctest waits for that test until its timeout).
wineboot >/dev/null 2>&1 </dev/null || true
