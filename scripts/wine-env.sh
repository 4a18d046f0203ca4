# Sourced: the Wine environment of one build tree, with a persistent wineserver so that each
# test executable starts in milliseconds. Usage: . scripts/wine-env.sh BUILD_DIR
#
# Wine's background processes (services, device drivers) start with the first program of a
# server and inherit its standard handles; if that program were a test, they would hold the
# test runner's output pipe open for as long as the server lives. So the server is started
# here, with a first program whose handles go nowhere.
kovrim_build_dir=$(cd "$1" && pwd)
export WINEPREFIX="$kovrim_build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i </dev/null >/dev/null 2>&1 || true
fi
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 || true

# The desktop (explorer.exe) likewise: brought up once and held for the server's life by
# desktop_session.exe, so that no test starts it, races it or lends it its pipe. Until the
# build has made the holder, Wine starts the desktop on demand.
kovrim_desktop_session="$kovrim_build_dir/bin/desktop_session.exe"
if [ -f "$kovrim_desktop_session" ]; then
  (wine "$kovrim_desktop_session" hold </dev/null >/dev/null 2>&1 &)
  wine "$kovrim_desktop_session" wait </dev/null >/dev/null 2>&1 || true
fi
