#!/usr/bin/env bash
# Builds everything and starts Fotoscatto.exe under Wine on your display.
# Without a display it starts a private Xvfb screen (:90) so the program still runs.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
install_deps
build_logged run

if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:90
  Xvfb :90 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  echo "run: no DISPLAY; started Xvfb on :90"
  sleep 1
fi
export WINEARCH=win32 WINEPREFIX=${WINEPREFIX:-$HOME/.wine-fotoscatto}
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
fonts_dir="$WINEPREFIX/drive_c/windows/Fonts"
if [ -d /usr/share/wine/fonts ] && [ ! -e "$fonts_dir/ms_sans_serif.ttf" ]; then
  mkdir -p "$fonts_dir" && cp /usr/share/wine/fonts/* "$fonts_dir/"
fi
exe="$root/build/windows/shell/Fotoscatto.exe"
if [ -f "$exe" ]; then
  echo "run: starting $exe (WINEPREFIX=$WINEPREFIX)"
  exec wine "$exe" "$@"
fi
echo "run: the program is not built yet; running what exists"
exec wine "$root/build/windows/tests/unit_tests.exe"
