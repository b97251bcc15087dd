#!/usr/bin/env bash
# Runs the installer tests inside a test bed of their own (scripts/wine-test-entry.sh),
# so that what they install (Start menu, Run value, uninstall entry) reaches no other
# test. The portable zip is unpacked into that prefix's C:.
# Usage: run-installer-tests.sh TEST_EXE SETUP_EXE PORTABLE_ZIP REPORT [GTEST_FILTER]
set -uo pipefail
test_exe=$1 setup=$2 zip=$3 report=$4 filter=${5:-*}
unpacked="$WINEPREFIX/drive_c/Chiavetta USB"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip") || exit 1
exe=$(cd "$unpacked" && find . -name Fotoscatto.exe | head -n1)
export FOTOSCATTO_SETUP="Z:$setup"
export FOTOSCATTO_PORTABLE_EXE="C:\\Chiavetta USB\\${exe#./}"
# No Linux menu entries for the shortcuts the installer makes.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
exec wine "$test_exe" "--gtest_output=xml:Z:$report" "--gtest_filter=$filter"
