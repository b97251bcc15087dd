#!/usr/bin/env bash
# Builds the Windows program and its tests a second time, with Debian's clang for
# the same target, headers and libraries (cmake/clang-mingw-w64-i686.cmake), into
# build/windows-clang, warnings as errors: it catches what only one compiler accepts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

cmake -S "$root" -B "$root/build/windows-clang" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/clang-mingw-w64-i686.cmake" \
  -DCMAKE_FIND_ROOT_PATH="$root/.deps/i686-w64-mingw32" -DFOTOSCATTO_WERROR=ON >/dev/null
cmake --build "$root/build/windows-clang" -j "$jobs"
