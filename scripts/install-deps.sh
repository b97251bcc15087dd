#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12, then cross-builds
# libjpeg and GoogleTest for the Windows target into .deps/. Safe to run again:
# what is already there is left alone.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/.deps"
prefix="$deps/i686-w64-mingw32"

packages=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386 wine64 fonts-wine xvfb xauth
  cmake ninja-build g++ googletest libgtest-dev nasm dpkg-dev
  libjpeg62-turbo-dev
  xdotool imagemagick x11-utils x11-xserver-utils x11-apps poppler-utils python3 libxfixes3
  cups printer-driver-cups-pdf libcups2:i386
  openbox
  tint2 xfwm4 xfce4-panel xfconf dbus-daemon dbus-bin icewm fluxbox
  clang libclang-rt-14-dev
  nsis
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done

deb_src=/etc/apt/sources.list.d/fotoscatto-src.sources
need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  need_update=1
fi
if [ ! -f "$deb_src" ]; then
  "${sudo_cmd[@]}" tee "$deb_src" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

toolchain="$root/cmake/mingw-w64-i686.cmake"
mkdir -p "$deps"

# libjpeg (the jpeg62 API), static, for the Windows target. Without its SIMD
# code: the program decodes two small pictures, and SIMD would add about 180 KB.
if [ ! -f "$prefix/lib/libjpeg.a" ]; then
  src=$(ls -d "$deps"/src/libjpeg-turbo-*/ 2>/dev/null | head -n1 || true)
  if [ -z "$src" ]; then
    mkdir -p "$deps/src"
    (cd "$deps/src" && apt-get source -qq libjpeg-turbo >/dev/null 2>&1)
    src=$(ls -d "$deps"/src/libjpeg-turbo-*/ | head -n1)
  fi
  rm -rf "$deps/build-jpeg"
  cmake -S "$src" -B "$deps/build-jpeg" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG8=OFF -DWITH_SIMD=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$deps/build-jpeg" >/dev/null
  cmake --install "$deps/build-jpeg" >/dev/null
fi

# GoogleTest for the Windows target.
if [ ! -f "$prefix/lib/libgtest.a" ]; then
  rm -rf "$deps/build-gtest"
  cmake -S /usr/src/googletest -B "$deps/build-gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -Dgtest_disable_pthreads=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$deps/build-gtest" >/dev/null
  cmake --install "$deps/build-gtest" >/dev/null
fi
echo "install-deps: ready ($prefix)"
