#!/usr/bin/env bash
# Measures Fotoscatto's speed and footprint beside references taken in the same
# run, on the Wine test bed, and prints one table, which it also writes into
# docs/performance.md in place of the last one (and into build/bench/table.md).
# Each figure alternates with its reference in one loop, in three rounds spread
# over the run; the table gives the median of the rounds' median ratios, the
# lowest and highest round beside it, and marks a row with a target whose rounds
# differ by more than 10 % unstable.
# Not part of the test command: it takes about ten minutes after the build.
# BENCH_ROUNDS (3), and the pairs in each round, BENCH_RUNS (15, the grabs),
# BENCH_XWD_RUNS (60, against xwd), BENCH_WRITE_RUNS (45, the BMP writes),
# BENCH_STARTUP_RUNS (24), BENCH_MEMORY_RUNS (3), BENCH_PRINT_RUNS (2), and
# BENCH_IDLE_SECONDS (60) change its length. BENCH_QUICK=1 sets each to its least
# (a round of two pairs, one for memory and printing, 5 s idle): a run that shows
# the bench works, in a few minutes, whose figures mean little.
set -uo pipefail
source "$(dirname "$0")/lib.sh"

install_deps || exit 1
FOTOSCATTO_WERROR=ON build_logged bench || exit 1
if [ "${BENCH_QUICK:-}" = 1 ]; then
  export BENCH_ROUNDS=1 BENCH_RUNS=2 BENCH_XWD_RUNS=2 BENCH_WRITE_RUNS=2 BENCH_STARTUP_RUNS=2 \
    BENCH_MEMORY_RUNS=1 BENCH_PRINT_RUNS=1 BENCH_IDLE_SECONDS=5
fi
rm -rf build/bench && mkdir -p build/bench
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# The desktop at 1280 x 1024: the grab, start-up and the idle program, with a
# printer installed as a user would have one.
bash scripts/cups-testbed.sh bash scripts/wine-testbed.sh build/bench-wineprefix python3 scripts/bench.py desk || exit 1
# A 3840 x 2160 screen: the grab, the BMP write and one printed capture.
FOTOSCATTO_SCREEN=3840x2160 bash scripts/cups-testbed.sh bash scripts/wine-testbed.sh build/bench-wineprefix \
  python3 scripts/bench.py uhd || exit 1

echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average $load_before before and" \
  "$(cut -d' ' -f1-3 /proc/loadavg) after, $(wine --version 2>/dev/null), ${BENCH_ROUNDS:-3} rounds of" \
  "${BENCH_RUNS:-15} interleaved pairs per grab figure, ${BENCH_XWD_RUNS:-60} per figure against xwd," \
  "${BENCH_WRITE_RUNS:-45} per write figure, ${BENCH_STARTUP_RUNS:-24} per start-up figure," \
  "${BENCH_MEMORY_RUNS:-3} per memory figure, ${BENCH_PRINT_RUNS:-2} per print figure" >build/bench/measured.txt
python3 scripts/bench.py table docs/performance.md
