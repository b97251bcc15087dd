#!/usr/bin/env bash
# Starts a desktop on $DISPLAY: a window manager and, but for the bare openbox, a
# panel with a system tray, each from a copy of its stock configuration in DIR.
# Returns once the window manager runs and the tray is there to dock icons in;
# DIR/pids then lists what was started, for the caller to stop (see stop_desktop
# in wine-testbed.sh). Nothing outside DIR is read or written but the stock files.
# Usage: desktop.sh NAME DIR
#   openbox        openbox alone (Wine shows its own "Wine System Tray" window)
#   openbox-tint2  openbox with the tint2 panel and its system tray
#   xfce           xfwm4 with xfce4-panel and its notification-area plugin
#   icewm          icewm with its own taskbar and tray
#   fluxbox        fluxbox with its toolbar's system tray
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=$1 dir=$(realpath -m "$2")
mkdir -p "$dir/home"
: >"$dir/pids"

started() { echo "$1" >>"$dir/pids"; }
# The desktop's programs keep their settings and caches in DIR, never in the
# user's home.
desktop_env=(env HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache"
  XDG_DATA_HOME="$dir/data" XDG_CONFIG_DIRS="$dir/xdg" NO_AT_BRIDGE=1)
mkdir -p "$dir/config" "$dir/cache" "$dir/data" "$dir/xdg"

# Drops every binding of the Print key (plain or with modifiers) from an openbox
# configuration: the X server would hand the key to the window manager, not Wine.
openbox_config() {
  python3 - /etc/xdg/openbox/rc.xml "$dir/rc.xml" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
text = re.sub(r'\s*<keybind key="(?:[A-Za-z]+-)*Print">.*?</keybind>', '', text, flags=re.S)
open(sys.argv[2], 'w').write(text)
PY
}

tray=1
[ "$name" = openbox ] && tray=0
base_env=("${desktop_env[@]}")
start_desktop() {
  desktop_env=("${base_env[@]}")
  case "$name" in
    openbox)
      openbox_config
      "${desktop_env[@]}" openbox --config-file "$dir/rc.xml" >"$dir/wm.log" 2>&1 &
      started $!
      ;;
    openbox-tint2)
      openbox_config
      "${desktop_env[@]}" openbox --config-file "$dir/rc.xml" >"$dir/wm.log" 2>&1 &
      started $!
      # tint2 binds no keys.
      cp /etc/xdg/tint2/tint2rc "$dir/tint2rc"
      "${desktop_env[@]}" tint2 -c "$dir/tint2rc" >"$dir/panel.log" 2>&1 &
      started $!
      ;;
    xfce)
      # xfwm4 and the panel read their settings through xfconf, which answers on a
      # session bus: a private one, with xfconfd started here rather than by the
      # bus, so that its process is known.
      channels="$dir/config/xfce4/xfconf/xfce-perchannel-xml"
      mkdir -p "$channels"
      cp /etc/xdg/xfce4/panel/default.xml "$channels/xfce4-panel.xml"
      # xfwm4 itself binds no Print key; the desktop's command shortcuts bind it to
      # the screenshooter (run by xfsettingsd, which is not started here). The copy
      # leaves them out all the same, and XDG_CONFIG_DIRS keeps the stock file away.
      grep -v 'name="[^"]*Print"' /etc/xdg/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml \
        >"$channels/xfce4-keyboard-shortcuts.xml"
      address_file="$dir/bus-address"
      rm -f "$address_file"
      "${desktop_env[@]}" dbus-daemon --session --nofork --print-address=3 3>"$address_file" >/dev/null 2>&1 &
      started $!
      for _ in $(seq 1 100); do [ -s "$address_file" ] && break; sleep 0.05; done
      desktop_env+=(DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$address_file")")
      xfconfd=$(ls /usr/lib/*/xfce4/xfconf/xfconfd 2>/dev/null | head -n 1)
      "${desktop_env[@]}" "$xfconfd" >"$dir/xfconfd.log" 2>&1 &
      started $!
      for _ in $(seq 1 100); do
        "${desktop_env[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.NameHasOwner string:org.xfce.Xfconf 2>/dev/null | grep -q 'boolean true' && break
        sleep 0.05
      done
      "${desktop_env[@]}" xfwm4 >"$dir/wm.log" 2>&1 &
      started $!
      "${desktop_env[@]}" xfce4-panel >"$dir/panel.log" 2>&1 &
      started $!
      ;;
    icewm)
      # icewm's stock files bind no Print key.
      mkdir -p "$dir/icewm"
      for f in preferences keys toolbar winoptions menu programs; do
        [ -f "/usr/share/icewm/$f" ] && cp "/usr/share/icewm/$f" "$dir/icewm/"
      done
      "${desktop_env[@]}" ICEWM_PRIVCFG="$dir/icewm" icewm >"$dir/wm.log" 2>&1 &
      started $!
      ;;
    fluxbox)
      # fluxbox's stock keys bind no Print key. Its overlay's own commented line,
      # made active, keeps the style from setting a wallpaper: without an image
      # viewer, fbsetbg puts an error window up in the middle of the screen.
      config="$dir/home/.fluxbox"
      mkdir -p "$config"
      cp /etc/X11/fluxbox/init /etc/X11/fluxbox/keys /etc/X11/fluxbox/apps "$config/"
      cp /etc/X11/fluxbox/fluxbox.menu-user "$config/menu"
      sed 's/^! *background: *none/background: none/' /etc/X11/fluxbox/overlay >"$config/overlay"
      "${desktop_env[@]}" fluxbox -rc "$config/init" >"$dir/wm.log" 2>&1 &
      started $!
      ;;
    *)
      echo "desktop: no desktop named $name" >&2
      exit 1
      ;;
  esac
}

# The window manager runs once the window the root names in
# _NET_SUPPORTING_WM_CHECK exists and names itself there. The root's property
# alone is not enough: the X server (-noreset) keeps it after the window manager
# that set it has ended, and its window goes with that window manager.
check_window() { xprop "$@" _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'; }
wm_up() {
  local window
  window=$(check_window -root)
  [ -n "$window" ] && [ "$(check_window -id "$window")" = "$window" ]
}
tray_up() { [ $tray -eq 0 ] || python3 "$here/tray-owner.py" >/dev/null 2>&1; }

# What was missing, what of the desktop still runs and the end of its logs: a
# desktop that did not start says why in the entry's own output.
report() {
  local what=""
  wm_up || what="the window manager"
  tray_up || what="${what:+$what and }the tray"
  echo "desktop: $name did not come up in ${1}s: $what missing" >&2
  while read -r pid; do
    ps -o pid=,stat=,args= -p "$pid" >&2 || echo "  $pid has ended" >&2
  done <"$dir/pids"
  for log in "$dir"/*.log; do
    [ -s "$log" ] && { echo "  $(basename "$log"):" >&2; tail -n 5 "$log" | sed 's/^/    /' >&2; }
  done
}

stop_started() {
  while read -r pid; do kill "$pid" >/dev/null 2>&1; done <"$dir/pids"
  sleep 0.5
  while read -r pid; do kill -9 "$pid" >/dev/null 2>&1; done <"$dir/pids"
  : >"$dir/pids"
  # The ended window manager's check stays on the root; the next one sets its own.
  xprop -root -remove _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
}

# A busy machine (many test beds starting at once) can hold a desktop's start up
# for seconds; one that has not come up in 30 s is started once more.
limit=30
for attempt in 1 2; do
  start_desktop
  for _ in $(seq 1 $((limit * 20))); do
    wm_up && tray_up && exit 0
    sleep 0.05
  done
  report $limit
  [ $attempt -eq 1 ] && { stop_started; echo "desktop: starting $name again" >&2; }
done
exit 1
