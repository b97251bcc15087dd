#!/usr/bin/env bash
# The test prefix is marked complete (its stamp) only when every step of making it
# worked: a wineboot that fails or leaves no registry, or a registry value that is
# not written, leaves no stamp and fails the test bed. Wine's programs are
# stand-ins on PATH that do what each case says; the display is a real Xvfb.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fakes="$scratch/bin"
mkdir -p "$fakes"

# FAKE_WINEBOOT: ok, fails (exit 1) or empty (exit 0, nothing made).
cat >"$fakes/wineboot" <<'SH'
#!/usr/bin/env bash
case "$FAKE_WINEBOOT" in
  fails) exit 1 ;;
  empty) exit 0 ;;
esac
mkdir -p "$WINEPREFIX/drive_c/windows" && : >"$WINEPREFIX/system.reg" && : >"$WINEPREFIX/user.reg"
SH
# FAKE_REG=fails: every registry write fails; otherwise it lands in user.reg.
cat >"$fakes/wine" <<'SH'
#!/usr/bin/env bash
case "$1" in
  --version) echo wine-stand-in ;;
  reg)
    [ "${FAKE_REG:-}" != fails ] || exit 1
    shift 2
    while [ $# -gt 0 ]; do
      case "$1" in /v) value_name=$2; shift 2 ;; /d) data=$2; shift 2 ;; *) shift ;; esac
    done
    printf '"%s"="%s"\n' "$value_name" "$data" >>"$WINEPREFIX/user.reg" ;;
esac
exit 0
SH
printf '#!/usr/bin/env bash\nexit 0\n' >"$fakes/wineserver"
chmod +x "$fakes"/*

failures=0
# case name | FAKE_WINEBOOT | FAKE_REG | stamp expected
while IFS='|' read -r name wineboot reg expected; do
  prefix="$scratch/prefix-${name// /-}"
  output=$(PATH="$fakes:$PATH" FAKE_WINEBOOT=$wineboot FAKE_REG=$reg \
    bash "$root/scripts/wine-testbed.sh" "$prefix" true 2>&1)
  status=$?
  stamped=no
  [ -f "$prefix/fotoscatto-prefix.stamp" ] && stamped=yes
  if [ "$stamped" != "$expected" ] || { [ "$expected" = no ] && [ $status -eq 0 ]; }; then
    echo "FAIL $name: stamp $stamped (expected $expected), exit $status; its output:"
    sed 's/^/  /' <<<"$output"
    failures=$((failures + 1))
  else
    echo "ok   $name: stamp $stamped, exit $status"
  fi
done <<'CASES'
every step works|ok||yes
wineboot fails|fails||no
wineboot makes no registry|empty||no
a registry write fails|ok|fails|no
CASES
exit $((failures > 0))
