#!/usr/bin/env bash
# Smoke test of the real program: under Xvfb its main window appears with its caption; with no
# display at all it says so and exits non-zero instead of crashing.
# Usage: smoke.sh PATH-TO-Sorrelin. Exits 77 (skipped) when xvfb-run is not installed.
set -uo pipefail
program=${1:?usage: smoke.sh PATH-TO-Sorrelin}
caption="Sorrelin V1.4 by Zendrik"

# Without a display: a clear message and a failing exit code, not a crash.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
code=$?
if [ "$code" -eq 0 ] || [ "$code" -ge 128 ] || ! grep -q "no display is available" <<<"$out"; then
  echo "FAIL: without a display the program exited with $code and said: $out"
  exit 1
fi
echo "ok: without a display: $out"

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIP: xvfb-run is not installed (Debian package xvfb)"
  exit 77
fi
for tool in xwininfo xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL: $tool is missing (Debian package x11-utils)"
    exit 1
  fi
done

# Inside Xvfb: start the program, wait for its window, read the window's name, end it.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  program=$1 caption=$2
  env -u QT_QPA_PLATFORM "$program" &
  pid=$!
  found=""
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then echo "FAIL: the program ended early"; exit 1; fi
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$caption\"" | awk "{print \$1}" | head -n1)
    if [ -n "$id" ]; then found=$id; break; fi
    sleep 0.1
  done
  if [ -z "$found" ]; then echo "FAIL: no window captioned \"$caption\""; kill "$pid"; exit 1; fi
  name=$(xprop -id "$found" _NET_WM_NAME WM_NAME)
  echo "ok: window $found: $name"
  xwininfo -id "$found" | grep -E "Width|Height|Map State"
  kill "$pid"
  wait "$pid" 2>/dev/null
  exit 0
' smoke "$program" "$caption"
