#!/usr/bin/env bash
# The commands a user runs first (test.sh, bench.sh, soak.sh, run.sh), in a copy
# of the scripts with no build/ yet, as in a fresh clone: each runs its install
# step and its build, whose output lands in build/NAME-build.log, and a failed
# build stops it with the log's end. The install step and the build are stand-ins.
set -uo pipefail
source_root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

for name in test bench soak run; do
  clone="$scratch/$name"
  mkdir -p "$clone/scripts"
  cp "$source_root"/scripts/*.sh "$clone/scripts/"
  printf '#!/usr/bin/env bash\necho installed >"%s/installed"\n' "$clone" >"$clone/scripts/install-deps.sh"
  printf '#!/usr/bin/env bash\necho "the build ran"\nexit 1\n' >"$clone/scripts/build.sh"
  output=$(cd / && bash "$clone/scripts/$name.sh" 2>&1)
  status=$?
  log="$clone/build/$name-build.log"
  problem=""
  if [ ! -f "$clone/installed" ]; then problem="the install step did not run"
  elif ! grep -qx 'the build ran' "$log" 2>/dev/null; then problem="the build's output is not in build/$name-build.log"
  elif [ $status -eq 0 ]; then problem="a failed build exited with 0"
  elif ! grep -q 'the build ran' <<<"$output"; then problem="a failed build did not show its log"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name.sh: $problem; its output:"
    sed 's/^/  /' <<<"$output"
    failures=$((failures + 1))
  else
    echo "ok   $name.sh"
  fi
done
exit $((failures > 0))
