# Sourced by the commands a user runs (test.sh, bench.sh, soak.sh, run.sh): the
# repository's root as the working folder, the install step and the build.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1

install_deps() { bash scripts/install-deps.sh; }

# build_logged NAME: builds both configurations (scripts/build.sh) with its output
# in build/NAME-build.log; on a failure prints the log's end and "build failed".
# FOTOSCATTO_WERROR as build.sh reads it.
build_logged() {
  local log="build/$1-build.log"
  mkdir -p build || return 1
  bash scripts/build.sh >"$log" 2>&1 && return 0
  tail -n 60 "$log"
  echo "build failed"
  return 1
}
