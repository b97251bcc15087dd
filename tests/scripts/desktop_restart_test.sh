#!/usr/bin/env bash
# A desktop started on a display where another one's window manager was killed
# (as desktop.sh does when a desktop does not come up in time) is reported up only
# once its own window manager runs: the X server (-noreset) keeps the killed
# one's _NET_SUPPORTING_WM_CHECK on the root. The second window manager is
# openbox behind a stand-in that first waits and then leaves a mark.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
xvfb_pid=
stop_desktop() { [ -f "$1/pids" ] && while read -r pid; do kill -9 "$pid" 2>/dev/null; done <"$1/pids"; }
cleanup() {
  stop_desktop "$scratch/first"
  stop_desktop "$scratch/second"
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$scratch/display")"

bash "$root/scripts/desktop.sh" openbox "$scratch/first" || { echo "FAIL: the first desktop did not come up"; exit 1; }
stop_desktop "$scratch/first"
stale=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
for _ in $(seq 1 100); do xprop -id "$stale" >/dev/null 2>&1 || break; sleep 0.05; done
echo "the killed window manager's check window $stale is gone; the root still names ${stale:-nothing}"

mkdir -p "$scratch/bin"
cat >"$scratch/bin/openbox" <<SH
#!/usr/bin/env bash
sleep 2
: >"$scratch/started"
exec $(command -v openbox) "\$@"
SH
chmod +x "$scratch/bin/openbox"
PATH="$scratch/bin:$PATH" bash "$root/scripts/desktop.sh" openbox "$scratch/second" ||
  { echo "FAIL: the second desktop did not come up"; exit 1; }
if [ ! -e "$scratch/started" ]; then
  echo "FAIL: the second desktop was reported up before its window manager started"
  exit 1
fi
echo "ok: the second desktop was reported up after its window manager started"
