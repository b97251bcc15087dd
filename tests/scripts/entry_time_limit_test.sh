#!/usr/bin/env bash
# An entry that runs past its time limit leaves nothing of its own behind: its
# Xvfb, its desktop (openbox and tint2), its printer's scheduler, its programs
# under Wine and its Wine server all end with it. The entry's command starts notepad, writes down what
# runs, then ignores TERM and hangs. If the entry itself did not end in time,
# the test kills its script alone, as ctest does at its --timeout.
# Usage: entry_time_limit_test.sh BASE_PREFIX SCRATCH_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
base=$(realpath -m "$1") scratch=$(realpath -m "$2")
rm -rf "$scratch"
mkdir -p "$scratch"
record="$scratch/processes"

# The entry's own processes: its process group (from inside, where the test bed
# put it) and every process of its prefix, its server too, which starts a
# session of its own.
read -r -d '' command <<'SH'
trap '' TERM
wine notepad >/dev/null 2>&1 &
for _ in $(seq 1 200); do xdotool search --name Notepad >/dev/null 2>&1 && break; sleep 0.05; done
group=$(ps -o pgid= -p $$ | tr -d ' ')
{
  ps -eo pid=,pgid=,comm= | awk -v g="$group" '$2 == g && $3 != "ps" && $3 != "awk" { print $1, $3 }'
  for environ in /proc/[0-9]*/environ; do
    { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    pid=${environ#/proc/} pid=${pid%/environ}
    echo "$pid $(ps -o comm= -p "$pid")"
  done
} | sort -u -k1,1n >"$0.partial"
dirname "$CUPS_SERVER" >"$0.scheduler"
mv "$0.partial" "$0"
sleep 600
SH

# setsid: the entry's processes are told from the test's own by their group.
FOTOSCATTO_ENTRY_TIME_LIMIT=10 timeout --foreground -s KILL 60 setsid \
  bash "$root/scripts/wine-test-entry.sh" --printer --desktop openbox-tint2 "$scratch/bed" "$base" \
  bash -c "$command" "$record" >"$scratch/entry.log" 2>&1
status=$?
echo "the entry ended with $status"
sed 's/^/  /' "$scratch/entry.log"
[ -s "$record" ] || { echo "FAIL: the entry's command wrote down nothing"; exit 1; }

alive() { [ "$(ps -o comm= -p "$1" 2>/dev/null)" = "$2" ]; }
for _ in $(seq 1 40); do
  left=0
  while read -r pid name; do alive "$pid" "$name" && left=1; done <"$record"
  [ $left -eq 1 ] || break
  sleep 0.05
done
failures=0
for wanted in Xvfb openbox tint2 cupsd wineserver notepad.exe explorer.exe; do
  grep -q " $wanted" "$record" || { echo "FAIL: no $wanted among the entry's processes"; failures=$((failures + 1)); }
done
while read -r pid name; do
  if alive "$pid" "$name"; then
    echo "FAIL: $name ($pid) outlived the entry"
    failures=$((failures + 1))
    kill -KILL "$pid" 2>/dev/null
  else
    echo "ok   $name ($pid) ended"
  fi
done <"$record"
scheduler=$(cat "$record.scheduler")
if [ -e "$scheduler" ]; then
  echo "FAIL: the scheduler's folder $scheduler outlived the entry"
  failures=$((failures + 1))
  rm -rf "$scheduler"
else
  echo "ok   the scheduler's folder is gone"
fi
WINEPREFIX="$scratch/bed/prefix" wineserver -k >/dev/null 2>&1
exit $((failures > 0))
