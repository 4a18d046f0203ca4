#!/usr/bin/env bash
# Two clean builds of Kovrim.dll from the same sources, copied into two different folders,
# must give byte-identical Kovrim.dll and Kovrim.dll.debug: nothing in them may depend on
# where or when they were built. Then tools/check_release_dll.py checks the rest of what the
# release rules promise of the DLL.
# Usage: reproducible_build.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

# The sources as git sees them (tracked and new files, nothing ignored), so a build folder
# inside the source folder is left out.
copy_sources() {
  mkdir -p "$1"
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done |
     xargs -0 cp --parents -t "$1")
}
build() {
  mkdir -p "$2"
  cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$2.log" 2>&1 &&
  cmake --build "$2" --target Kovrim -j 4 >>"$2.log" 2>&1 || { cat "$2.log"; return 1; }
}

start=$SECONDS
copy_sources "$work/a/src"
copy_sources "$work/second/kovrim-sources"
build "$work/a/src" "$work/a/build" &
first=$!
build "$work/second/kovrim-sources" "$work/second/out/win32" &
second=$!
wait $first
wait $second
echo "two builds of Kovrim.dll in $((SECONDS - start)) s"

passed=0
failed=0
for file in bin/Kovrim.dll bin/Kovrim.dll.debug; do
  if cmp "$work/a/build/$file" "$work/second/out/win32/$file"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $file differs between the two builds"
  fi
done
if python3 "$source_dir/tools/check_release_dll.py" "$work/a/build/bin/Kovrim.dll" \
     "$work/a/src" "$work/a/build"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
