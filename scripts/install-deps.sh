#!/usr/bin/env bash
# Installs what building and testing Kovrim needs on Debian 12, and only what is missing.
# Runs as root (or through sudo when it is there).
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

arch_ok=1
dpkg --print-foreign-architectures | grep -qx i386 || arch_ok=0

for p in cmake make g++-mingw-w64-i686 wine wine32:i386 googletest clang libfuzzer-14-dev libclang-rt-14-dev python3; do
  have "$p" || need+=("$p")
done
# The MSVC-ABI host and Kovrim.lib: LLVM 14's clang, lld-link and llvm-dlltool; git copies the
# sources for the reproducible-build test.
for p in clang-14 lld-14 llvm-14 git; do
  have "$p" || need+=("$p")
done

if [ "$arch_ok" = 1 ] && [ ${#need[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
[ "$arch_ok" = 1 ] || $SUDO dpkg --add-architecture i386
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
