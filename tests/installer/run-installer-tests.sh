#!/usr/bin/env bash
# Runs the installer tests in a Wine prefix and an X display of their own, made
# afresh each time, so that what they install (Start menu, Run value, uninstall
# entry) reaches no other test. The portable zip is unpacked into that prefix's C:.
# Usage: run-installer-tests.sh TEST_EXE SETUP_EXE PORTABLE_ZIP TESTBED_DIR REPORTS_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${1:-}" = --inside ]; then
  shift
  test_exe=$1 setup=$2 zip=$3 testbed=$4 reports=$5
  unpacked="$WINEPREFIX/drive_c/Chiavetta USB"
  mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$zip") || exit 1
  exe=$(cd "$unpacked" && find . -name Fotoscatto.exe | head -n1)
  export FOTOSCATTO_SETUP="Z:$setup"
  export FOTOSCATTO_PORTABLE_EXE="C:\\Chiavetta USB\\${exe#./}"
  export FOTOSCATTO_SCRATCH="Z:$testbed/scratch" FOTOSCATTO_STDERR_LOG="Z:$testbed/stderr.log"
  # No Linux menu entries for the shortcuts the installer makes.
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
  mkdir -p "$testbed/scratch"
  exec wine "$test_exe" "--gtest_output=xml:Z:$reports/installer_tests.xml" 2>"$testbed/stderr.log"
fi

testbed=$4
rm -rf "$testbed"
mkdir -p "$testbed"
exec bash "$root/scripts/wine-testbed.sh" "$testbed/prefix" bash "$0" --inside "$@"
