#!/usr/bin/env bash
# Runs a command inside a private Xvfb display and a private 32-bit Wine prefix,
# then stops what it started.
# Usage: wine-testbed.sh [--copy-of BASE_PREFIX] PREFIX_DIR COMMAND...
# Without --copy-of, PREFIX_DIR is made (wineboot) and set up for the tests the
# first time and used as it is afterwards. With it, PREFIX_DIR is replaced by a
# fresh copy of BASE_PREFIX, one that an earlier run made: copying is much faster
# than a wineboot, and nothing of an earlier run is left in the copy.
# FOTOSCATTO_SCREEN sets the display's size (WIDTHxHEIGHT, 1280x1024 by default).
# FOTOSCATTO_DESKTOP_LOGS=DIR keeps the desktop's logs there when it stops.
# FOTOSCATTO_DESKTOP=NAME runs a desktop on the display (scripts/desktop.sh: openbox,
# openbox-tint2, xfce, icewm, fluxbox) and tells the command its window manager in
# FOTOSCATTO_WINDOW_MANAGER; FOTOSCATTO_WINDOW_MANAGER=openbox alone runs openbox
# alone, as before.
# FOTOSCATTO_WINE_FONTS=none takes Wine's own fonts out of the copy, as a prefix
# made by the installer on this machine lacks them.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

base=""
if [ "${1:-}" = --copy-of ]; then
  base=$(realpath -m "$2"); shift 2
fi
prefix_dir=$(realpath -m "$1"); shift
# Written last when a prefix is complete, with the Wine that made it.
stamp_name=fotoscatto-prefix.stamp
wine_version=$(wine --version 2>/dev/null)

if [ -n "$base" ]; then
  if [ "$(cat "$base/$stamp_name" 2>/dev/null)" != "$wine_version" ]; then
    echo "wine-testbed: $base is not a complete prefix of $wine_version" >&2
    exit 1
  fi
  rm -rf "$prefix_dir"
  mkdir -p "$(dirname "$prefix_dir")"
  cp -a "$base" "$prefix_dir" || exit 1
  # Debian's wineserver names its socket folder here; the copy gets one of its own.
  rm -f "$prefix_dir/wineserver"
  if [ "${FOTOSCATTO_WINE_FONTS:-}" = none ]; then
    for font in /usr/share/wine/fonts/*; do
      rm -f "$prefix_dir/drive_c/windows/Fonts/$(basename "$font")"
    done
  fi
fi

export WINEPREFIX=$prefix_dir WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# What was started is stopped however the test bed ends: at the command's end, on
# a failure here, or on a signal (an entry's time limit sends TERM to its whole
# process group; see wine-test-entry.sh).
xvfb_pid= display_file= wm_dir= command_pid=
cleanup() {
  # A second signal must not cut the clean-up short.
  trap '' TERM INT HUP
  [ -z "$display_file" ] || rm -f "$display_file"
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$command_pid" ]; then
    kill -KILL "$command_pid" >/dev/null 2>&1
    wait "$command_pid" 2>/dev/null
  fi
  if [ -n "$wm_dir" ]; then
    # What desktop.sh started, by its process ids.
    while read -r pid; do kill "$pid" >/dev/null 2>&1; done <"$wm_dir/pids"
    for _ in $(seq 1 40); do
      alive=0
      while read -r pid; do kill -0 "$pid" 2>/dev/null && alive=1; done <"$wm_dir/pids"
      [ $alive -eq 1 ] || break
      sleep 0.05
    done
    # The desktop's own logs (the window manager's, the panel's) stay where the
    # caller asks, to show what a desktop did when an entry failed there.
    if [ -n "${FOTOSCATTO_DESKTOP_LOGS:-}" ]; then
      mkdir -p "$FOTOSCATTO_DESKTOP_LOGS" && cp "$wm_dir"/*.log "$FOTOSCATTO_DESKTOP_LOGS/" 2>/dev/null
    fi
    rm -rf "$wm_dir"
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" >/dev/null 2>&1
    wait "$xvfb_pid" 2>/dev/null
  fi
  return 0
}
trap cleanup EXIT
# timeout(1) signals the entry's script and then its whole group: the second
# signal, run as a trap of its own inside the clean-up, would cut it short.
trap 'trap "" TERM INT HUP; exit 143' TERM
trap 'trap "" TERM INT HUP; exit 130' INT
trap 'trap "" TERM INT HUP; exit 129' HUP

# Xvfb picks a free display itself and says which: two test beds started at the
# same moment never take the same one.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${FOTOSCATTO_SCREEN:-1280x1024}x24" -nolisten tcp -noreset \
  3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.05; done
display=":$(head -n 1 "$display_file")"
[ "$display" != ":" ] || { echo "wine-testbed: Xvfb did not start" >&2; exit 1; }
export DISPLAY=$display

desktop=${FOTOSCATTO_DESKTOP:-}
[ -n "$desktop" ] || [ "${FOTOSCATTO_WINDOW_MANAGER:-}" != openbox ] || desktop=openbox
if [ -n "$desktop" ]; then
  wm_dir=$(mktemp -d)
  : >"$wm_dir/pids"
  bash "$here/desktop.sh" "$desktop" "$wm_dir" || exit 1
  case "$desktop" in
    openbox*) wm=openbox ;;
    xfce) wm=xfwm4 ;;
    *) wm=$desktop ;;
  esac
  export FOTOSCATTO_DESKTOP=$desktop FOTOSCATTO_WINDOW_MANAGER=$wm
fi

# A step of making the prefix that fails leaves the prefix without its stamp.
prefix_failed() {
  echo "wine-testbed: making the prefix $WINEPREFIX failed: $1" >&2
  exit 1
}
if [ "$(cat "$WINEPREFIX/$stamp_name" 2>/dev/null)" != "$wine_version" ]; then
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1 || prefix_failed "wineboot -i exited with $?"
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] && [ -d "$WINEPREFIX/drive_c/windows" ] ||
    prefix_failed "wineboot -i left no registry or no Windows folder"
  # Wine's own fonts (MS Sans Serif, Tahoma...) as a Windows machine has them; this
  # Wine build does not pick them up from its data folder by itself.
  fonts_dir="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ]; then
    mkdir -p "$fonts_dir" && cp /usr/share/wine/fonts/* "$fonts_dir/"
  fi
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  # No window manager here: unmanaged windows close without Wine's 2 s wait, and
  # no sound device keeps ALSA quiet.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 ||
    prefix_failed "the registry value Managed was not written"
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f </dev/null >/dev/null 2>&1 ||
    prefix_failed "the registry value Audio was not written"
  # The registry reaches its files only when the server ends.
  wineserver -k >/dev/null 2>&1
  wineserver -w
  grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null ||
    prefix_failed "the registry values did not reach user.reg"
  printf '%s\n' "$wine_version" >"$WINEPREFIX/$stamp_name"
fi
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
# Under a window manager Wine's windows are managed, as on a desktop.
if [ -n "$wm_dir" ]; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d Y /f </dev/null >/dev/null 2>&1
fi
xsetroot -solid '#336699' >/dev/null 2>&1 || true

# In the background, so that a signal is handled at once rather than after the
# command; its standard input stays the caller's.
"$@" <&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit $status
