#!/usr/bin/env bash
# Builds both configurations: build/native (Linux, the logic and its tests) and
# build/windows (the 32-bit Windows program and its tests, cross-built).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
werror=${FOTOSCATTO_WERROR:-OFF}
jobs=$(nproc)

# The native build runs its tests under AddressSanitizer and UBSan.
cmake -S "$root" -B "$root/build/native" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Debug \
  -DFOTOSCATTO_WERROR="$werror" -DFOTOSCATTO_SANITIZE=ON >/dev/null
cmake --build "$root/build/native" -j "$jobs"

cmake -S "$root" -B "$root/build/windows" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" \
  -DCMAKE_FIND_ROOT_PATH="$root/.deps/i686-w64-mingw32" -DFOTOSCATTO_WERROR="$werror" >/dev/null
cmake --build "$root/build/windows" -j "$jobs"
