#!/usr/bin/env bash
# Installs what is missing, builds both configurations and runs every test:
# natively, then the Windows build under Wine and Xvfb.
set -uo pipefail
source "$(dirname "$0")/lib.sh"

install_deps || exit 1
FOTOSCATTO_WERROR=ON build_logged test || exit 1

rm -rf build/native/reports build/windows/reports
mkdir -p build/native/reports build/windows/reports
status=0
# The shipped program, linked a second time in a build folder of its own, must
# come out byte for byte the same (scripts/check-reproducible.sh has the full check).
bash scripts/check-reproducible.sh --relink || status=1

(cd build/native && ctest --output-on-failure -j "$(nproc)") || status=1
# Under Wine, the entries side by side, each in a test bed of its own (its own
# display, Wine prefix, scratch folder and, for those labelled printer, its own
# scheduler with the PDF printer; the others have no printer at all). One job per
# core the command may use, and no more than memory holds (a test bed takes up to
# about 700 MB); FOTOSCATTO_TEST_JOBS sets the number.
jobs=$(nproc)
memory_jobs=$(awk '/^MemAvailable:/ { print int($2 / (700 * 1024)) }' /proc/meminfo)
[ "${memory_jobs:-0}" -ge 1 ] || memory_jobs=1
[ "$jobs" -le "$memory_jobs" ] || jobs=$memory_jobs
jobs=${FOTOSCATTO_TEST_JOBS:-$jobs}
# Each entry stops itself, with all its processes, before ctest's timeout
# (wine-test-entry.sh, FOTOSCATTO_ENTRY_TIME_LIMIT).
(cd build/windows && ctest --output-on-failure --timeout 900 -j "$jobs") || status=1

# The Windows program and its tests built with clang as well, warnings as errors;
# its tests that need neither a printer nor the whole program run under Wine.
rm -rf build/windows-clang/reports
if bash scripts/build-clang.sh >build/clang-build.log 2>&1; then
  (cd build/windows-clang && ctest --output-on-failure --timeout 900 -j "$jobs" -R "^(unit|win|form)_tests$") || status=1
else
  tail -n 60 build/clang-build.log; echo "clang build failed"; status=1
fi

python3 scripts/summarize-tests.py build/native/reports build/windows/reports build/windows-clang/reports || status=1
exit $status
