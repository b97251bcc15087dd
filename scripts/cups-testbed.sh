#!/usr/bin/env bash
# Runs a command with a private CUPS scheduler whose one queue, "PDF", is the
# default printer, then stops the scheduler. Each job becomes a PDF file in a
# folder of this scheduler's own (FOTOSCATTO_PDF_DIR), so that any number of
# these test beds can print at the same time. The command finds the scheduler
# through CUPS_SERVER (Wine reads it when each of its processes starts). Nothing of
# the machine's own CUPS setup is used or changed.
# Usage: cups-testbed.sh [--pdf-dir DIR] COMMAND...
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

pdf_dir=""
if [ "${1:-}" = --pdf-dir ]; then
  pdf_dir=$(realpath -m "$2"); shift 2
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# What was made and started goes however the test bed ends: at the command's end,
# on a failure here, or on a signal.
dir= cupsd_pid= command_pid=
cleanup() {
  # A second signal must not cut the clean-up short.
  trap '' TERM INT HUP
  if [ -n "$command_pid" ]; then
    # The command's own test bed stops what it started first.
    kill -TERM "$command_pid" >/dev/null 2>&1
    wait "$command_pid" 2>/dev/null
  fi
  if [ -n "$cupsd_pid" ]; then
    "${sudo_cmd[@]}" kill "$cupsd_pid" >/dev/null 2>&1
    wait "$cupsd_pid" 2>/dev/null
  fi
  [ -z "$dir" ] || "${sudo_cmd[@]}" rm -rf "$dir"
  return 0
}
trap cleanup EXIT
# timeout(1) signals the entry's script and then its whole group: the second
# signal, run as a trap of its own inside the clean-up, would cut it short.
trap 'trap "" TERM INT HUP; exit 143' TERM
trap 'trap "" TERM INT HUP; exit 130' INT
trap 'trap "" TERM INT HUP; exit 129' HUP

# A short path: the scheduler's socket must fit in a Unix socket address.
dir=$(mktemp -d /tmp/fotoscatto-cups.XXXXXX)
chmod 755 "$dir"  # the filters run as lp and need their way in
mkdir -p "$dir"/{conf,spool,cache,state,tmp,log}
chmod 1777 "$dir/tmp"  # and a place for their temporary files
socket="$dir/cups.sock"
[ -n "$pdf_dir" ] || pdf_dir="$dir/pdf"
mkdir -p "$pdf_dir"

# The scheduler's programs: the machine's own filters, and one backend of its own.
# It runs only programs that root owns and no one else may change.
bin="$dir/bin"
"${sudo_cmd[@]}" install -d -o root -g root -m 755 "$bin" "$bin/backend"
for part in cgi-bin daemon driver filter monitor notifier; do
  "${sudo_cmd[@]}" ln -s "/usr/lib/cups/$part" "$bin/$part"
done
"${sudo_cmd[@]}" install -o root -g root -m 700 "$here/cups-pdf-folder-backend" "$bin/backend/pdf-folder"

cat >"$dir/conf/cupsd.conf" <<CONF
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
CONF
cat >"$dir/conf/cups-files.conf" <<CONF
SystemGroup root
ServerRoot $dir/conf
ServerBin $bin
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
CONF

"${sudo_cmd[@]}" /usr/sbin/cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" \
  </dev/null >"$dir/log/cupsd.out" 2>&1 &
cupsd_pid=$!

export CUPS_SERVER=$socket
for _ in $(seq 1 100); do lpstat -r >/dev/null 2>&1 && break; sleep 0.1; done
if ! lpstat -r >/dev/null 2>&1; then
  echo "cups-testbed: the scheduler did not start" >&2
  cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
  exit 1
fi
# -P names the PPD file itself (cups-pdf's), so no driver database is needed. A
# scheduler that answers may not take a new queue yet: until it does, it says so.
add_queue() {
  lpadmin -p PDF -E -v "pdf-folder:$pdf_dir" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$dir/log/lpadmin" 2>&1 &&
    lpadmin -d PDF >>"$dir/log/lpadmin" 2>&1
}
for _ in $(seq 1 100); do add_queue && break; sleep 0.1; done
if ! lpstat -d 2>/dev/null | grep -q 'PDF$'; then
  echo "cups-testbed: cannot set up the PDF queue" >&2
  cat "$dir/log/lpadmin" "$dir/log/error_log" >&2 2>/dev/null
  exit 1
fi

export FOTOSCATTO_PDF_DIR=$pdf_dir
# In the background, so that a signal is handled at once rather than after the
# command; its standard input stays the caller's.
"$@" <&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit $status
