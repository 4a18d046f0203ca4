#!/usr/bin/env bash
# The kit as a host developer meets it: the ZIP unpacked into an empty folder outside the source
# tree, and each sample host built from there alone, with the build line its source names, and
# run under Wine with the kit's DLL and stand-in math library beside it:
#   C with the mingw-w64 import library; C++ through find_package, with the kit's toolchain file
#   and with an ordinary one given Kovrim_DIR; the MSVC-ABI host with Kovrim.lib and the kit's
#   extended helper (which, with the headers, must also compile with no C library at all); the
#   Pascal host with the kit's unit. The shipped binaries carry no debug sections.
# Usage: kit_hosts.sh ZIP WINE CLANG LLD_LINK [FPC_DIR]   (no FPC_DIR: the Pascal host is left out)
set -uo pipefail
zip=$(realpath "$1")
wine=$2
clang=$3
lld_link=$4
fpc_dir=${5:-}
mingw=/usr/i686-w64-mingw32

work=$(mktemp -d /tmp/kovrim-kit.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset CMAKE_PREFIX_PATH CPATH C_INCLUDE_PATH CPLUS_INCLUDE_PATH LIBRARY_PATH
cmake -E tar xf "$zip" || exit 1
kit=$work/$(basename "$zip" .zip)
examples=$kit/share/doc/kovrim/examples

passed=0
failed=0
result() {  # result NAME STATUS
  if [ "$2" = 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $1"
  fi
}
# Runs a built host in its own folder beside Kovrim.dll and numlib.dll; it must print its
# summary of success.
run_host() {  # run_host NAME FOLDER EXE
  cp "$kit/bin/Kovrim.dll" "$kit/tools/numlib.dll" "$2/" &&
    (cd "$2" && timeout 120 "$wine" "./$3" >output.txt 2>&1)
  local status=$?
  cat "$2/output.txt"
  grep -Eq '^[0-9]+ passed, 0 failed' "$2/output.txt" || status=1
  result "$1 runs" $status
}

echo "== binaries: no debug sections"
for binary in bin/Kovrim.dll tools/kovhost.exe tools/kovbench.exe tools/numlib.dll; do
  ! i686-w64-mingw32-objdump -h "$kit/$binary" | grep -q '\.debug_'
  result "$binary is stripped" $?
done

echo "== C, mingw-w64"
mkdir c && i686-w64-mingw32-gcc -std=c11 -pedantic -Wall -Werror -I "$kit/include" \
  "$examples/c_host/c_host.c" "$kit/lib/libKovrim.dll.a" -lgdi32 -o c/c_host.exe
result "the C host builds" $?
[ -f c/c_host.exe ] && run_host "the C host" c c_host.exe

echo "== C++, find_package with the kit's toolchain file"
cmake -S "$examples/cpp_host" -B cpp -DCMAKE_PREFIX_PATH="$kit" \
  -DCMAKE_TOOLCHAIN_FILE="$kit/share/kovrim/cmake/mingw-i686.cmake" >cpp.log 2>&1 &&
  cmake --build cpp >>cpp.log 2>&1
status=$?
[ $status = 0 ] || cat cpp.log
result "the C++ host builds with the kit's toolchain file" $status
[ -f cpp/example_host.exe ] && run_host "the C++ host" cpp example_host.exe

echo "== C++, find_package with an ordinary toolchain file and Kovrim_DIR"
cat >plain-toolchain.cmake <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_FIND_ROOT_PATH $mingw)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
cmake -S "$examples/cpp_host" -B cpp-plain -DKovrim_DIR="$kit/lib/cmake/Kovrim" \
  -DCMAKE_TOOLCHAIN_FILE="$work/plain-toolchain.cmake" >cpp-plain.log 2>&1 &&
  cmake --build cpp-plain >>cpp-plain.log 2>&1
status=$?
[ $status = 0 ] || cat cpp-plain.log
result "the C++ host builds with an ordinary toolchain file and Kovrim_DIR" $status

echo "== C, MSVC ABI (clang, lld-link, Kovrim.lib, the kit's extended helper)"
msvc=(--target=i686-pc-windows-msvc -std=c11 -O2 -Wall -Wextra -Werror
      -Wno-missing-field-initializers -I "$kit/include")
# No C library at all: the compiler's own headers only.
mkdir msvc && printf '#include "kovrim.h"\n#include "kovrim_numlib.h"\n#include "kovrim_extended.h"\n' \
  >msvc/headers.c &&
  "$clang" "${msvc[@]}" -nostdlibinc -c msvc/headers.c -o msvc/headers.obj &&
  "$clang" "${msvc[@]}" -nostdlibinc -c "$kit/share/kovrim/src/kovrim_extended.c" \
    -o msvc/kovrim_extended.obj
result "the headers and the extended helper compile without a C library" $?
# The host itself takes mingw-w64's C headers and msvcrt.dll in place of an MSVC run-time.
"$clang" "${msvc[@]}" -D__CRT__NO_INLINE -D__USE_MINGW_ANSI_STDIO=0 -idirafter "$mingw/include" \
  -c "$examples/msvc_host/msvc_host.c" -o msvc/msvc_host.obj &&
  "$clang" "${msvc[@]}" -c "$examples/msvc_host/process_start.c" -o msvc/process_start.obj &&
  "$lld_link" -nologo -machine:x86 -subsystem:console -nodefaultlib -safeseh:no \
    -out:msvc/msvc_host.exe msvc/msvc_host.obj msvc/process_start.obj msvc/kovrim_extended.obj \
    "$kit/lib/Kovrim.lib" "$mingw/lib/libkernel32.a" "$mingw/lib/libmsvcrt.a"
result "the MSVC-ABI host builds" $?
[ -f msvc/msvc_host.exe ] && run_host "the MSVC-ABI host" msvc msvc_host.exe

if [ -n "$fpc_dir" ] && [ -x "$fpc_dir/bin/ppcross386" ]; then
  echo "== Object Pascal, Free Pascal in Delphi mode"
  mkdir pascal && "$fpc_dir/bin/ppcross386" -Twin32 -Mdelphi -Sew -vew -l- \
    -Fu"$fpc_dir/rtl-units" -Fu"$kit/share/kovrim/pascal" -FUpascal -FEpascal \
    "$examples/pascal_host/KovrimHost.dpr"
  result "the Pascal host builds" $?
  [ -f pascal/KovrimHost.exe ] && run_host "the Pascal host" pascal KovrimHost.exe
else
  echo "The Pascal host is left out: no Free Pascal cross compiler"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
