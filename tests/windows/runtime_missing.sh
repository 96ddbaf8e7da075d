#!/usr/bin/env bash
# vestrane.exe on Windows without the WebView2 runtime, under wine on an X
# display (scripts/build-windows-gui runs it in xvfb-run, with WINEPREFIX set):
# - its manifest: common controls 6, per-monitor v2 DPI awareness, long paths;
# - the start-up failure box, found by its own title (the main window showing
#   instead fails this), with the runtime-missing text on stderr;
# - exit code 1 once the box is closed;
# - nothing in a fresh data folder but the lock.
#
#   tests/windows/runtime_missing.sh <vestrane.exe>
set -euo pipefail
exe=$1
fail() {
  echo "runtime_missing: $*" >&2
  exit 1
}

manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
setting() { xmllint --xpath "string(//*[local-name()='$1'])" - <<<"$manifest"; }
[ "$(setting dpiAwareness)" = "PerMonitorV2, PerMonitor" ] || fail "no per-monitor DPI awareness"
[ "$(setting longPathAware)" = "true" ] || fail "not long-path aware"
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" ||
  fail "no common controls 6"

# A fresh data folder: %USERPROFILE%\.vestrane in the prefix's own profile.
profile=$(winepath -u 'C:\users' 2>/dev/null)/$(id -un)
data=$profile/.vestrane
rm -rf "$data"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
wine "$exe" >"$out/stdout" 2>"$out/stderr" &
program=$!

box=
for _ in $(seq 1 600); do
  # Only once it is mapped: wine names a window before it shows it, and
  # focusing an unmapped window is an X error.
  box=$(xdotool search --onlyvisible --name 'cannot start$' 2>/dev/null | head -n 1) || true
  [ -n "$box" ] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
if xdotool search --name '^Vestrane Desktop$' >/dev/null 2>&1; then
  fail "the main window opened"
fi
[ -n "$box" ] || fail "no start-up failure box appeared"
title=$(xdotool getwindowname "$box")
[ "$title" = "Vestrane Desktop — cannot start" ] || fail "a box titled $title"
if [ -n "${VESTRANE_SCREENSHOT:-}" ] && command -v import >/dev/null; then import -window root "$VESTRANE_SCREENSHOT"; fi

# OK closes the box, and with it the program. The key goes again while the
# program runs: a box can still be taking its focus when the first arrives.
for _ in $(seq 1 10); do
  xdotool windowfocus --sync "$box" key --clearmodifiers Return 2>/dev/null || true
  for _ in $(seq 1 20); do
    kill -0 "$program" 2>/dev/null || break 2
    sleep 0.1
  done
done
status=0
wait "$program" || status=$?
[ "$status" -eq 1 ] || fail "exit code $status, not 1"

grep -q "Vestrane Desktop could not start: it needs the Microsoft Edge WebView2 Runtime" \
  "$out/stderr" || fail "no runtime-missing message on stderr: $(cat "$out/stderr")"
contents=$(cd "$data" && ls -A)
[ "$contents" = ".lock" ] || fail "the data folder holds: $contents"
echo "runtime missing: the box, the message on stderr, exit code 1, only the lock in the data folder"
