#!/usr/bin/env bash
# Runs a command with a private CUPS scheduler whose one queue, "PDF" (cups-pdf), is
# the default printer, then stops the scheduler. The command finds the scheduler
# through CUPS_SERVER (Wine reads it when each of its processes starts) and the
# printed pages, as PDF files, in FOTOSCATTO_PDF_DIR. Nothing of the machine's own
# CUPS setup is used or changed. Usage: cups-testbed.sh COMMAND...
set -uo pipefail

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# cups-pdf writes every job to the one ~/PDF of the user, so two test beds on the
# machine (two checkouts, say) would read each other's pages: one at a time.
exec 9>"/tmp/fotoscatto-cups-$(id -u).lock"
flock 9

# A short path: the scheduler's socket must fit in a Unix socket address.
dir=$(mktemp -d /tmp/fotoscatto-cups.XXXXXX)
chmod 755 "$dir"  # the filters run as lp and need their way in
mkdir -p "$dir"/{conf,spool,cache,state,tmp,log}
socket="$dir/cups.sock"

cat >"$dir/conf/cupsd.conf" <<EOF
LogLevel warn
Listen $socket
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$dir/conf/cups-files.conf" <<EOF
SystemGroup root
ServerRoot $dir/conf
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
EOF

"${sudo_cmd[@]}" /usr/sbin/cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" \
  </dev/null >"$dir/log/cupsd.out" 2>&1 9>&- &
cupsd_pid=$!

cleanup() {
  "${sudo_cmd[@]}" kill "$cupsd_pid" >/dev/null 2>&1 || true
  wait "$cupsd_pid" 2>/dev/null || true
  "${sudo_cmd[@]}" rm -rf "$dir"
}
trap cleanup EXIT

export CUPS_SERVER=$socket
for _ in $(seq 1 100); do lpstat -r >/dev/null 2>&1 && break; sleep 0.1; done
if ! lpstat -r >/dev/null 2>&1; then
  echo "cups-testbed: the scheduler did not start" >&2
  cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
  exit 1
fi
# -P names the PPD file itself, so no driver database is needed.
lpadmin -p PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1 &&
  lpadmin -d PDF >/dev/null 2>&1 || { echo "cups-testbed: cannot set up the PDF queue" >&2; exit 1; }

# cups-pdf writes each job to ~/PDF of the user who printed it.
export FOTOSCATTO_PDF_DIR="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
mkdir -p "$FOTOSCATTO_PDF_DIR"

# The lock stays with this script alone: a server left behind must not hold it.
"$@" 9>&-
