#!/usr/bin/env bash
# Builds a Free Pascal cross compiler for i386-win32 from Debian's own packages into DIR, once:
# DIR/bin/ppcross386, with the RTL units in DIR/rtl-units. Debian ships no such compiler
# (`fpc -Pi386` stops with "ppc386 can't be executed"); the project's Pascal test host and the
# kit's Pascal sample are built with this one. Prints the compiler's path.
# Needs: apt-get install fp-compiler-3.2.2 fp-utils-3.2.2 fpc-source-3.2.2 make
# Usage: fpc-cross.sh DIR      (the kit holds it as share/kovrim/pascal/fpc-cross.sh)
#
# The source package lacks what `make` needs, so this makes it up: the Makefiles (fpcmake),
# the compiler's message file (from fp-compiler) and the two makefile.cpu lists of the RTL.
# The native ppcx64 compiles the cross compiler straight away (no `make cycle`, whose Linux
# start-up files are missing); the compiler's internal assembler and linker do the rest.
set -euo pipefail
dir=$(mkdir -p "$1" && cd "$1" && pwd)
version=3.2.2
compiler="$dir/bin/ppcross386"
if [ -x "$compiler" ] && [ -f "$dir/.done" ]; then
  echo "$compiler"
  exit 0
fi

src=/usr/share/fpcsrc/$version
native=/usr/lib/x86_64-linux-gnu/fpc/$version
work="$dir/src"
rm -rf "$work" "$dir/.done"
mkdir -p "$work" "$dir/bin"
cp -r "$src/compiler" "$src/rtl" "$work/"   # the package's tree is read-only and shared
mkdir -p "$work/compiler/msg"
cp "$native/msg/errore.msg" "$work/compiler/msg/errore.msg"
for cpu in i386 x86_64; do
  (cd "$work/rtl/$cpu" && printf 'CPUINCNAMES=%s\n' "$(ls *.inc | tr '\n' ' ')") \
    >"$work/rtl/$cpu/makefile.cpu"
done
(cd "$work/rtl" && fpcmake -Tall -r -q)
(cd "$work/compiler" && fpcmake -Tall -r -q)

log="$dir/build.log"
{
  make -C "$work/compiler" compiler PPC_TARGET=i386 EXENAME=ppcross386 FPC=/usr/bin/ppcx64
  cp "$work/compiler/ppcross386" "$compiler"
  make -C "$work/rtl" all CPU_TARGET=i386 OS_TARGET=win32 FPC="$compiler"
  make -C "$work/rtl" install CPU_TARGET=i386 OS_TARGET=win32 FPC="$compiler" \
    CROSSINSTALL=1 INSTALL_PREFIX="$dir"
} >"$log" 2>&1 || { tail -40 "$log" >&2; echo "fpc-cross: build failed, see $log" >&2; exit 1; }
# The units land under the install's library folder (multiarch on Debian): name it once.
rtl=$(find "$dir/lib" -type d -path '*/units/i386-win32/rtl' | head -n 1)
[ -n "$rtl" ] || { echo "fpc-cross: no RTL units under $dir/lib" >&2; exit 1; }
ln -sfn "${rtl#"$dir"/}" "$dir/rtl-units"   # relative: the tree may move
rm -rf "$work"
touch "$dir/.done"
echo "$compiler"
