#!/usr/bin/env bash
# The kit as a host developer meets it: the ZIP unpacked into an empty folder outside the source
# tree, and each sample host built from there alone, with the build lines of the kit's README
# and the sample's source run as they are written (KIT the kit's folder, FPC the Free Pascal
# cross compiler's; the README's copy of a line must be the source's), and run under Wine with
# the kit's DLL and stand-in math library beside it; each must print the report it provoked
# and the refusal it caught:
#   C with the mingw-w64 import library, and with one made from the kit's .def; C++ through
#   find_package, with the kit's toolchain file and with an ordinary one given Kovrim_DIR; the
#   MSVC-ABI host with Kovrim.lib and the kit's extended helper (which, with the headers, must
#   also compile with no C library at all); the Pascal host with the kit's unit. The sample
#   circuits run with the kit's kovhost. The shipped binaries carry no debug sections.
# Usage: kit_hosts.sh ZIP WINE CLANG LLD_LINK [FPC_DIR]   (no FPC_DIR: the Pascal host is left out)
set -uo pipefail
zip=$(realpath "$1")
wine=$2
clang_path=$3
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
# Runs a built host in its own folder beside Kovrim.dll and numlib.dll; it must print the
# report that a module of handle 0 gives, the refusal of an index beyond an array, and its
# summary of success.
run_host() {  # run_host NAME FOLDER EXE
  cp "$kit/bin/Kovrim.dll" "$kit/tools/numlib.dll" "$2/" &&
    (cd "$2" && timeout 120 "$wine" "./$3" >output.txt 2>&1)
  local status=$?
  tr -d '\r' <"$2/output.txt" >"$2/lines.txt"
  cat "$2/lines.txt"
  grep -Eq '^[0-9]+ passed, 0 failed$' "$2/lines.txt" || status=1
  result "$1 runs" $status
  grep -Fqx 'Report: 0101;Kovrim.dll; Handle=0, error = 1' "$2/lines.txt"
  result "$1 takes the report in its window" $?
  grep -Fqx 'Refused: 0xE04B5201' "$2/lines.txt"
  result "$1 catches the refusal" $?
}

# The build line written in FILE from its first line holding PATTERN, with the lines that
# continue it (ending in a backslash), as one line: comment leaders (" *", "#") dropped, KIT and
# FPC kept.
written_line() {  # written_line FILE PATTERN
  awk -v pattern="$2" '
    !found && index($0, pattern) { found = 1 }
    found {
      line = $0
      sub(/^[ \t*#]*/, "", line)
      more = sub(/[ \t]*\\$/, "", line)
      printf "%s%s", (n++ ? " " : ""), line
      if (!more) exit
    }' "$1"
}
# Runs that line in FOLDER, with EXTRA words after it, KIT and FPC the kit's and the cross
# compiler's folders and the tools the names it gives; the README's line of that PATTERN must
# be the same.
clang() { "$clang_path" "$@"; }
lld-link() { "$lld_link" "$@"; }
run_written_line() {  # run_written_line WHAT FILE PATTERN FOLDER [EXTRA...]
  local what=$1 file=$2 pattern=$3 folder=$4 line readme
  shift 4
  line=$(written_line "$file" "$pattern")
  readme=$(written_line "$kit/share/doc/kovrim/README.md" "$pattern")
  if [ -n "$readme" ]; then
    [ "$readme" = "$line" ]
    result "the README's $what line is the source's" $?
  fi
  line=${line//KIT\//$kit/}
  line=${line//=KIT /=$kit }  # a prefix given as the kit's folder itself
  line=${line//FPC\//$fpc_dir/}
  echo "$line $*"
  (cd "$folder" && eval "$line" '"$@"')
  result "the $what line builds" $?
}

echo "== binaries: no debug sections"
for binary in bin/Kovrim.dll tools/kovhost.exe tools/kovbench.exe tools/numlib.dll; do
  ! i686-w64-mingw32-objdump -h "$kit/$binary" | grep -q '\.debug_'
  result "$binary is stripped" $?
done

echo "== C, mingw-w64"
mkdir c && cp "$examples/c_host/c_host.c" c/
run_written_line "C host's" "$examples/c_host/c_host.c" i686-w64-mingw32-gcc c -Werror
[ -f c/c_host.exe ] && run_host "the C host" c c_host.exe

echo "== C, mingw-w64, with an import library made from the kit's .def"
! grep -Eq '\.(c|cpp|h)\b' "$kit/lib/Kovrim.def"
result "lib/Kovrim.def names no source file" $?
mkdir c-def && cp "$examples/c_host/c_host.c" c-def/ &&
  (cd c-def && eval "$(written_line "$kit/share/doc/kovrim/README.md" dlltool | sed "s#KIT/#$kit/#g")" &&
   i686-w64-mingw32-gcc -std=c11 -I "$kit/include" c_host.c libKovrim.dll.a -lgdi32 -o c_host.exe)
result "the C host builds with the import library of lib/Kovrim.def" $?
[ -f c-def/c_host.exe ] && run_host "the C host on the .def's import library" c-def c_host.exe

echo "== C++, find_package with the kit's toolchain file"
mkdir cpp
run_written_line "C++ host's configure" "$examples/cpp_host/CMakeLists.txt" "cmake -S KIT" cpp
run_written_line "C++ host's build" "$examples/cpp_host/CMakeLists.txt" "cmake --build" cpp
[ -f cpp/build/example_host.exe ] && run_host "the C++ host" cpp/build example_host.exe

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
  "$clang_path" "${msvc[@]}" -nostdlibinc -c msvc/headers.c -o msvc/headers.obj &&
  "$clang_path" "${msvc[@]}" -nostdlibinc -c "$kit/share/kovrim/src/kovrim_extended.c" \
    -o msvc/kovrim_extended.obj
result "the headers and the extended helper compile without a C library" $?
# The host with MSVC's run-time, by the lines of its source and the README: mingw-w64's C headers
# in place of MSVC's, and msvcrt.dll's start-up and import libraries in place of MSVC's libraries.
mkdir msvc-crt && cp "$examples/msvc_host/"*.c msvc-crt/ &&
  cp "$mingw/lib/libuser32.a" msvc-crt/user32.lib &&
  "$clang_path" "${msvc[@]}" -c msvc-crt/process_start.c -o msvc-crt/process_start.o
run_written_line "MSVC-ABI host's compile" "$examples/msvc_host/msvc_host.c" \
  "-O2 -I KIT/include -c msvc_host.c" msvc-crt -Wall -Wextra -Werror -Wno-missing-field-initializers \
  -D__CRT__NO_INLINE -D__USE_MINGW_ANSI_STDIO=0 -idirafter "$mingw/include"
run_written_line "MSVC-ABI host's link" "$examples/msvc_host/msvc_host.c" "lld-link -machine" msvc-crt \
  -nodefaultlib -safeseh:no process_start.o "$mingw/lib/libkernel32.a" "$mingw/lib/libmsvcrt.a"
[ -f msvc-crt/msvc_host.exe ] &&
  run_host "the MSVC-ABI host by the README's lines" msvc-crt msvc_host.exe
# Without an MSVC run-time, by the source's lines.
cp "$examples/msvc_host/"*.c msvc/
run_written_line "MSVC-ABI host's compile without a run-time" "$examples/msvc_host/msvc_host.c" \
  "-I KIT/include -D__CRT__NO_INLINE" msvc -Wall -Wextra -Werror -Wno-missing-field-initializers
run_written_line "MSVC-ABI host's link without a run-time" "$examples/msvc_host/msvc_host.c" \
  "lld-link -nodefaultlib" msvc -nologo
[ -f msvc/msvc_host.exe ] && run_host "the MSVC-ABI host" msvc msvc_host.exe

if [ -n "$fpc_dir" ] && [ -x "$fpc_dir/bin/ppcross386" ]; then
  echo "== Object Pascal, Free Pascal in Delphi mode"
  # The kit's script, run as the README writes it, names the compiler it made (here, once made,
  # at once).
  line=$(written_line "$kit/share/doc/kovrim/README.md" "fpc-cross.sh FPC")
  line=${line//KIT\//$kit/}
  [ "$(eval "${line% FPC} \"\$fpc_dir\"" | tail -n 1)" = "$(cd "$fpc_dir" && pwd)/bin/ppcross386" ]
  result "the kit's fpc-cross.sh names the cross compiler" $?
  mkdir pascal && cp "$examples/pascal_host/KovrimHost.dpr" pascal/
  run_written_line "Pascal host's" "$examples/pascal_host/KovrimHost.dpr" FPC/bin/ppcross386 pascal \
    -Sew -vew -l-
  [ -f pascal/KovrimHost.exe ] && run_host "the Pascal host" pascal KovrimHost.exe
else
  echo "The Pascal host is left out: no Free Pascal cross compiler"
fi

echo "== the sample circuits, with the kit's kovhost"
for circuit in "$examples"/circuits/*.cir; do
  timeout 120 "$wine" "$kit/tools/kovhost.exe" net "$circuit" >circuit.txt 2>&1
  status=$?
  [ $status = 0 ] || cat circuit.txt
  result "$(basename "$circuit") runs" $status
  # The divider's X1 lies from node in (10 V) to node out (7.5 V): its current runs from PointA
  # to PointB, positive, and the source's comes back through it.
  if [ "$(basename "$circuit")" = divider.cir ]; then
    grep -Eq '^ +0 +7\.5 V +2\.5 mA +-2\.5 mA ' circuit.txt
    result "the divider's current runs from PointA to PointB" $?
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
