#!/usr/bin/env bash
# Runs one ctest entry of the Windows build in a test bed of its own: its own X
# display, a fresh copy of the tests' Wine prefix, its own scratch folder and,
# with --printer, its own scheduler with the PDF printer; without it, no printer
# at all. Entries in their own test beds can run side by side: they share no hot
# key, clipboard, registry, screen, file or printer.
# Usage: wine-test-entry.sh [--printer] [--stderr-log] [--openbox | --desktop NAME] [--no-wine-fonts] TESTBED_DIR BASE_PREFIX COMMAND...
# --openbox runs openbox alone on the test bed's display, --desktop NAME a whole
# desktop with a panel and its tray (see wine-testbed.sh and desktop.sh).
# --no-wine-fonts takes Wine's own fonts out of the prefix's copy.
# --stderr-log sends the command's standard error (where Wine writes the traces of
# the programs it starts) to TESTBED_DIR/stderr.log, which FOTOSCATTO_STDERR_LOG names.
# The entry runs in a process group of its own and has FOTOSCATTO_ENTRY_TIME_LIMIT
# seconds (840, below ctest's --timeout of 900 in test.sh): then its whole group gets
# TERM, which its test beds answer by stopping what they started, and whatever is
# left of the group 20 s later KILL. A ctest timeout kills this script alone, so
# the entry must end first to end all of its processes.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

printer=0 stderr_log=0
while :; do
  case "${1:-}" in
    --printer) printer=1; shift ;;
    --stderr-log) stderr_log=1; shift ;;
    --openbox) export FOTOSCATTO_DESKTOP=openbox; shift ;;
    --desktop) export FOTOSCATTO_DESKTOP=$2; shift 2 ;;
    --no-wine-fonts) export FOTOSCATTO_WINE_FONTS=none; shift ;;
    *) break ;;
  esac
done
testbed=$(realpath -m "$1") base=$(realpath -m "$2"); shift 2

rm -rf "$testbed"
mkdir -p "$testbed/scratch"
export FOTOSCATTO_SCRATCH="Z:$testbed/scratch" FOTOSCATTO_DESKTOP_LOGS="$testbed/desktop"
if [ $stderr_log -eq 1 ]; then
  export FOTOSCATTO_STDERR_LOG="Z:$testbed/stderr.log"
  set -- bash -c 'exec "$@" 2>"$0"' "$testbed/stderr.log" "$@"
fi

if [ $printer -eq 1 ]; then
  set -- bash "$here/cups-testbed.sh" --pdf-dir "$testbed/pdf" \
    bash "$here/wine-testbed.sh" --copy-of "$base" "$testbed/prefix" "$@"
else
  # A scheduler that does not exist, whatever the machine runs.
  export CUPS_SERVER=/nonexistent/cups.sock
  set -- bash "$here/wine-testbed.sh" --copy-of "$base" "$testbed/prefix" "$@"
fi
# timeout(1) makes the process group and sends its signals to all of it.
limit=${FOTOSCATTO_ENTRY_TIME_LIMIT:-840}
timeout --kill-after=20 "$limit" "$@" <&0 &
group=$!
trap 'kill -TERM -- -$group 2>/dev/null' TERM INT HUP
while :; do
  wait "$group"
  status=$?
  kill -0 "$group" 2>/dev/null || break
done
[ $status -ne 124 ] && [ $status -ne 137 ] ||
  echo "wine-test-entry: the entry ran past its time limit of ${limit}s and was stopped" >&2
# Whatever of the group outlived its test beds, and the prefix's server, which
# leaves the group (it starts a session of its own).
kill -KILL -- -"$group" 2>/dev/null
WINEPREFIX="$testbed/prefix" wineserver -k >/dev/null 2>&1
# The prefix is a copy of the base and large; the scratch folder and the log stay.
rm -rf "$testbed/prefix"
exit $status
