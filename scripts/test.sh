#!/usr/bin/env bash
# Installs what is missing, builds both configurations and runs every test:
# natively, then the Windows build under Wine and Xvfb.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh || exit 1
FOTOSCATTO_WERROR=ON bash scripts/build.sh >build.log 2>&1 || { tail -n 60 build.log; echo "build failed"; exit 1; }

rm -rf build/native/reports build/windows/reports
mkdir -p build/native/reports build/windows/reports
status=0
(cd build/native && ctest --output-on-failure -j "$(nproc)") || status=1
# Under Wine twice. First where there is no printer at all: CUPS_SERVER names a
# scheduler that does not exist, whatever the machine runs. Then, in a fresh Wine
# server (Wine reads the printers as its processes start), the tests that print,
# on the PDF printer of a private scheduler.
CUPS_SERVER=/nonexistent/cups.sock bash scripts/wine-testbed.sh build/wineprefix \
  bash -c 'cd build/windows && ctest --output-on-failure --timeout 600 -LE printer' || status=1
bash scripts/cups-testbed.sh bash scripts/wine-testbed.sh build/wineprefix \
  bash -c 'cd build/windows && ctest --output-on-failure --timeout 600 -L printer' || status=1

python3 scripts/summarize-tests.py build/native/reports build/windows/reports || status=1
exit $status
