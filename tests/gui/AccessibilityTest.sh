#!/usr/bin/env bash
# Session test of what the accessibility bus (at-spi) shows of the real program under Xvfb with a
# window manager: the main window and the help window as frames, the Options window as a dialog,
# each named by its title, and the progress bar with its description. Skips (exit 77) where the
# bus cannot be started: no at-spi2-core, no D-Bus session tool or no Python bindings of at-spi
# (Debian packages at-spi2-core, dbus, python3-gi, gir1.2-atspi-2.0).
# Usage: AccessibilityTest.sh PATH-TO-Sorrelin
set -uo pipefail
program=$(realpath "${1:?usage: AccessibilityTest.sh PATH-TO-Sorrelin}")
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3
skip() { echo "SKIP: $*"; exit 77; }
[ -x "$launcher" ] || skip "no $launcher (Debian package at-spi2-core)"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (Debian package dbus)"
"$python" -c "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi" \
  2>/dev/null || skip "no at-spi Python bindings (python3-gi, gir1.2-atspi-2.0)"
for tool in xvfb-run:xvfb xdotool:xdotool openbox:openbox; do
  command -v "${tool%:*}" >/dev/null || { echo "FAIL: ${tool%:*} is missing (${tool#*:})"; exit 1; }
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
  program=$1 here=$2 launcher=$3 python=$4
  "$launcher" --launch-immediately >/dev/null 2>&1 &
  bus=$!
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  if ! "$python" -c "from gi.repository import Atspi; Atspi.get_desktop(0)" 2>/dev/null; then
    kill $bus $wm; echo "SKIP: the accessibility bus did not start"; exit 77
  fi
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 env -u QT_QPA_PLATFORM "$program" >/dev/null 2>&1 &
  pid=$!
  main=""
  for _ in $(seq 1 100); do
    main=$(xdotool search --onlyvisible --name "^Sorrelin V1.4 by Zendrik\$" 2>/dev/null | head -n1)
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || { echo "FAIL: no main window"; kill $pid $bus $wm; exit 1; }
  # Tools > Options, then Help > Topics, by the keyboard: both windows open at once.
  xdotool windowfocus --sync "$main" key alt+t o
  sleep 1
  xdotool windowfocus --sync "$main" key F1
  sleep 1.5
  "$python" "$here/AccessibilityTree.py" "$pid"
  code=$?
  kill $pid $bus $wm 2>/dev/null
  exit $code
' accessibility "$program" "$here" "$launcher" "$python"
