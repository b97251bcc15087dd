#!/usr/bin/env bash
# Fuzzes the GIF decoder and composer: builds tests/fuzz/gif_fuzz.cpp natively with
# clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs it for
# the given number of seconds (600 by default) on a scratch copy of the seed
# corpus outside the repository. A finding is kept in build/fuzz/findings/.
# Usage: fuzz-gif.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
out="$root/build/fuzz"
mkdir -p "$out/findings"

clang++ -std=c++17 -g -O1 -Wall -Wextra -Werror \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root/tests/fuzz/gif_fuzz.cpp" "$root/platform/images/gif_decoder.cpp" "$root/platform/images/gif_composer.cpp" \
  -o "$out/gif_fuzz"

corpus=$(mktemp -d "${TMPDIR:-/tmp}/fotoscatto-gif-corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
cp "$root"/tests/fuzz/corpus/gif/* "$corpus/"

echo "fuzz-gif: ${seconds} s on a copy of the seeds in $corpus"
status=0
"$out/gif_fuzz" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/findings/" \
  "$corpus" >"$out/gif_fuzz.log" 2>&1 || status=$?
if [ $status -ne 0 ]; then
  tail -n 40 "$out/gif_fuzz.log"
  echo "fuzz-gif: finding (exit $status); see $out/gif_fuzz.log and $out/findings/"
else
  grep -E '^(Done |stat::)' "$out/gif_fuzz.log" || true
fi
exit $status
