#!/usr/bin/env bash
# The soak: hundreds of captures of the real program through its hot key and
# notice, with what it holds measured from inside; piled-up close messages and
# key presses; and a disk that fills up during a 4K BMP write (a small tmpfs,
# which needs root or sudo; without it that case is skipped and says so).
# Not part of the test command: it is long, and runs in a Wine prefix of its own
# (build/soak-wineprefix), so it can run beside the tests.
# FOTOSCATTO_SOAK_CAPTURES (200) sets the length of the capture runs, at least 40
# (the warm-up of 20 and as many again).
set -uo pipefail
source "$(dirname "$0")/lib.sh"

install_deps || exit 1
FOTOSCATTO_WERROR=ON build_logged soak || exit 1

win() { echo "Z:$1" | tr / '\\'; }
bin=build/windows
mkdir -p "$bin/scratch"
log="$root/$bin/scratch/soak-stderr.log"
: >"$log"
export FOTOSCATTO_EXE=$(win "$root/$bin/shell/Fotoscatto.exe")
export FOTOSCATTO_SCRATCH=$(win "$root/$bin/scratch")
export FOTOSCATTO_STDERR_LOG=$(win "$log")
soak="$root/$bin/tests/soak/soak_tests.exe"
status=0

# Everything but the full disk, on the usual 1280 x 1024 screen, with no printer.
CUPS_SERVER=/nonexistent/cups.sock bash scripts/wine-testbed.sh build/soak-wineprefix \
  sh -c 'exec wine "$0" --gtest_filter=-*FullDisk* 2>>"$1"' "$soak" "$log" || status=1

# The full disk: an 8 MB tmpfs for a 25 MB picture, on a 3840 x 2160 screen.
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo -n)
disk=$(mktemp -d /tmp/fotoscatto-full.XXXXXX)
# However the soak ends, the tmpfs does not stay mounted.
release_disk() {
  if mountpoint -q "$disk"; then "${sudo_cmd[@]}" umount "$disk"; fi
  rmdir "$disk"
}
trap release_disk EXIT
trap 'trap "" TERM INT HUP; exit 143' TERM
trap 'trap "" TERM INT HUP; exit 130' INT
if "${sudo_cmd[@]}" mount -t tmpfs -o size=8m,mode=1777 fotoscatto-full "$disk" 2>/dev/null; then
  export FOTOSCATTO_SMALL_DISK=$(win "$disk")
else
  echo "soak: cannot mount a small tmpfs (needs root or sudo): the full-disk case is skipped"
fi
FOTOSCATTO_SCREEN=3840x2160 CUPS_SERVER=/nonexistent/cups.sock bash scripts/wine-testbed.sh build/soak-wineprefix \
  sh -c 'exec wine "$0" --gtest_filter=*FullDisk* 2>>"$1"' "$soak" "$log" || status=1
exit $status
