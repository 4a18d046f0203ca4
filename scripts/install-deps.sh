#!/usr/bin/env bash
# Installs what building and testing Kovrim needs on Debian 12, and only what is missing.
# Runs as root (or through sudo when it is there).
set -euo pipefail

need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

arch_ok=1
dpkg --print-foreign-architectures | grep -qx i386 || arch_ok=0

# fp-*: the Free Pascal cross compiler of the Pascal host; doxygen: the API reference;
# libz-mingw-w64-dev: zlib for the PNG writer; the Noto fonts: captions and the bench's texts;
# xvfb and xauth: the windowed bench's display; ngspice and librsvg2-bin: the checks of
# kovhost's runs and plots; libeigen3-dev: the circuit engine's factorisations (LDLT, sparse LU).
for p in cmake make g++-mingw-w64-i686 wine wine32:i386 googletest clang libfuzzer-14-dev libclang-rt-14-dev python3 \
         fp-compiler-3.2.2 fp-utils-3.2.2 fpc-source-3.2.2 doxygen \
         libz-mingw-w64-dev fonts-noto-core fonts-noto-cjk xvfb xauth \
         ngspice librsvg2-bin libeigen3-dev; do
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
