#!/usr/bin/env bash
# Runs one GoogleTest suite of the Windows build, or some of its cases, the way
# the test command runs it: in a test bed of its own (display, a copy of the Wine
# prefix, scratch folder, a printer where the suite's entry has one, openbox and
# the trace log where it has them), with the environment its ctest entry gives.
# Usage: scripts/run-suite.sh SUITE [FILTER]
#   SUITE   a suite name (Settings, PrintedPage, FormOwners...)
#   FILTER  a --gtest_filter pattern of its cases (Settings.Stored*); SUITE.* without
# Build first (scripts/build.sh). The test bed stays in
# build/windows/testbeds/suite-SUITE (scratch folder, trace log).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/windows"

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
[ -f "$build/CTestTestfile.cmake" ] || { echo "no Windows build in $build: run scripts/build.sh" >&2; exit 2; }
# The prefix every test bed copies, made once (the ctest fixture wine_prefix).
if [ ! -d "$build/testbeds/base-prefix" ]; then
  (cd "$build" && ctest --output-on-failure -R '^wine_prefix$' >/dev/null)
fi
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
(cd "$build" && ctest --show-only=json-v1) >"$listing"

python3 - "$root" "$listing" "$@" <<'PY'
import fnmatch
import json
import os
import re
import subprocess
import sys

root, listing, suite = sys.argv[1], sys.argv[2], sys.argv[3]
wanted = sys.argv[4] if len(sys.argv) > 4 else suite + ".*"
tests = os.path.join(root, "tests")


def fail(message):
    print("run-suite: " + message, file=sys.stderr)
    sys.exit(2)


# The test programs' sources, from the add_executable and target_sources lines.
sources = {}
for folder, _, files in os.walk(tests):
    if "CMakeLists.txt" not in files:
        continue
    text = open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8").read()
    for match in re.finditer(r"\b(?:add_executable|target_sources)\(\s*(\w+)([^)]*)\)", text):
        for word in match.group(2).split():
            if word.endswith(".cpp"):
                path = os.path.normpath(os.path.join(folder, word))
                sources.setdefault(path, set()).add(match.group(1))

suite_test = re.compile(r"^\s*TEST(?:_F|_P)?\(\s*" + re.escape(suite) + r"\s*,", re.MULTILINE)
programs = set()
for path, targets in sources.items():
    if os.path.exists(path) and suite_test.search(open(path, encoding="utf-8", errors="replace").read()):
        programs |= targets
if not programs:
    fail(f"no test program has a suite {suite}")


def filter_of(command):
    for argument in command:
        if argument.startswith("--gtest_filter="):
            return argument[len("--gtest_filter="):]
    return "*"


def holds(gtest_filter, name):
    positive, _, negative = gtest_filter.partition("-")
    patterns = [p for p in positive.split(":") if p] or ["*"]
    return any(fnmatch.fnmatchcase(name, p) for p in patterns) and not any(
        fnmatch.fnmatchcase(name, p) for p in negative.split(":") if p)


# The entry that runs these cases: its program has the suite and its filter lets
# them through. A case name stands for the filter; a suite alone for its cases.
probe = re.sub(r"[*?]", "", wanted.split(":")[0].lstrip("-"))
if "." not in probe:
    probe = suite + "."
candidates = []
for test in json.load(open(listing))["tests"]:
    command = test.get("command") or []
    exes = [os.path.splitext(os.path.basename(a))[0] for a in command if a.endswith(".exe")]
    if not exes or exes[0] not in programs or "wine-test-entry.sh" not in " ".join(command):
        continue
    gtest_filter = filter_of(command)
    exact = suite + ".*" in gtest_filter.partition("-")[0].split(":")
    if exact or holds(gtest_filter, probe):
        candidates.append((not exact, test))
if not candidates:
    fail(f"no ctest entry runs {wanted}")
entry = sorted(candidates, key=lambda c: c[0])[0][1]

command = entry["command"]
script = next(i for i, a in enumerate(command) if a.endswith("wine-test-entry.sh"))
options = []
arguments = iter(command[script + 1:])
for argument in arguments:
    if not argument.startswith("--"):
        break
    options.append(argument)
    if argument == "--desktop":  # the one option with a value: the desktop's name
        options.append(next(arguments))
rest = command[script + 1 + len(options):]  # test bed, base prefix, program...
testbed = os.path.join(root, "build", "windows", "testbeds", "suite-" + suite)
program = [a for a in rest[2:] if not a.startswith("--gtest_")]
run = command[:script + 1] + options + [testbed, rest[1]] + program + ["--gtest_filter=" + wanted]

environment = dict(os.environ)
for prop in entry.get("properties", []):
    if prop["name"] == "ENVIRONMENT":
        for item in prop["value"]:
            key, _, value = item.partition("=")
            environment[key] = value
print(f"run-suite: {wanted} as entry {entry['name']} runs it ({' '.join(options) or 'no printer'})", file=sys.stderr)
sys.exit(subprocess.call(run, env=environment, stdin=subprocess.DEVNULL,
                         cwd=os.path.join(root, "build", "windows", "tests")))
PY
