#!/usr/bin/env bash
# Checks that the shipped files come out byte for byte the same from every build.
#
#   check-reproducible.sh [COMMIT]   two clean builds of COMMIT (default HEAD), each
#                                    in a fresh clone in a temporary folder of its own,
#                                    at different times, with different time zones and
#                                    umasks; compares Fotoscatto.exe, the installer and
#                                    the portable zip
#   check-reproducible.sh --relink   the cheap form: links Fotoscatto.exe once more in
#                                    build/windows-relink and compares it with the one
#                                    in build/windows (configured by build.sh)
#
# Prints each file's SHA-256 and, for a file that differs, its first differing
# offset. Exits 0 when all are identical. Needs what scripts/build.sh needs; the
# full check builds without the tests (they do not change the shipped files).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/.deps/i686-w64-mingw32"
jobs=$(nproc)

configure_windows() { # SOURCE BUILD [cmake options...]
  local source=$1 build=$2; shift 2
  cmake -S "$source" -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-i686.cmake" \
    -DCMAKE_FIND_ROOT_PATH="$deps" "$@" >/dev/null
}

# compare NAME FIRST SECOND: prints the sums; returns 1 when the files differ.
compare() {
  python3 - "$@" <<'PY'
import hashlib, sys
name, paths = sys.argv[1], sys.argv[2:]
data = [open(p, "rb").read() for p in paths]
sums = [hashlib.sha256(d).hexdigest() for d in data]
if data[0] == data[1]:
    print(f"{sums[0]}  {name}: identical ({len(data[0])} bytes)")
    sys.exit(0)
common = min(len(data[0]), len(data[1]))
offset = next((i for i in range(common) if data[0][i] != data[1][i]), common)
print(f"{name}: DIFFERENT, first differing offset {offset} (0x{offset:x}); "
      f"sizes {len(data[0])} and {len(data[1])}")
for s, p in zip(sums, paths):
    print(f"  {s}  {p}")
sys.exit(1)
PY
}

if [ "${1:-}" = "--relink" ]; then
  first="$root/build/windows/shell/Fotoscatto.exe"
  [ -f "$root/build/windows/build.ninja" ] || { echo "check-reproducible: run scripts/build.sh first" >&2; exit 2; }
  # Up to date first: a commit since the last build changes the time stamp.
  cmake --build "$root/build/windows" -j "$jobs" --target Fotoscatto >/dev/null
  second_dir="$root/build/windows-relink"
  configure_windows "$root" "$second_dir" -DFOTOSCATTO_TESTS=OFF
  rm -f "$second_dir/shell/Fotoscatto.exe"
  cmake --build "$second_dir" -j "$jobs" --target Fotoscatto >/dev/null
  compare Fotoscatto.exe "$first" "$second_dir/shell/Fotoscatto.exe"
  exit
fi

commit=$(git -C "$root" rev-parse --verify "${1:-HEAD}^{commit}")
work=$(mktemp -d "${TMPDIR:-/tmp}/fotoscatto-reproducible.XXXXXX")
keep=0
trap '[ $keep -eq 1 ] || rm -rf "$work"' EXIT

# Two folders of different depth and name, so that no path can hide in the output.
folders=("$work/a/src" "$work/second/build-two/fotoscatto-src")
zones=(UTC Pacific/Kiritimati)
masks=(022 077)
for i in 0 1; do
  src=${folders[$i]}
  mkdir -p "$(dirname "$src")"
  git clone -q --shared --no-checkout "$root" "$src"
  git -C "$src" checkout -q --detach "$commit"
  echo "check-reproducible: build $((i + 1)) of $commit in $src"
  (
    umask "${masks[$i]}"
    export TZ=${zones[$i]}
    configure_windows "$src" "$src/build" -DFOTOSCATTO_TESTS=OFF
    cmake --build "$src/build" -j "$jobs" >"$src/build.log" 2>&1 || { tail -n 40 "$src/build.log"; exit 1; }
    (cd "$src/build" && cpack >>"$src/build.log" 2>&1) || { tail -n 40 "$src/build.log"; exit 1; }
  )
  # Different times: the PE header and the packages must not take the clock's.
  [ $i -eq 1 ] || sleep 2
done

version=$(sed -n 's/^project(Fotoscatto VERSION \([0-9.]*\).*/\1/p' "${folders[0]}/CMakeLists.txt")
status=0
for file in shell/Fotoscatto.exe "packages/Fotoscatto-$version-setup.exe" "packages/Fotoscatto-$version-portable.zip"; do
  compare "$(basename "$file")" "${folders[0]}/build/$file" "${folders[1]}/build/$file" || status=1
done
if [ $status -ne 0 ]; then
  keep=1
  echo "check-reproducible: the two builds are kept in $work"
fi
exit $status
