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
# Start the prefix's services now, with no pipes of ours: the services a fresh server starts
# keep the standard handles of the process that started them, and a test executable whose
# output pipe they hold never seems to end to ctest.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
