#!/usr/bin/env bash
# Session test of where a second start's window opens: under Xvfb with a window manager, two
# programs running at once have their main windows a step apart, and a third started after the
# first has ended takes the first one's place again.
# Usage: SecondWindowTest.sh PATH-TO-Sorrelin
set -uo pipefail
program=$(realpath "${1:?usage: SecondWindowTest.sh PATH-TO-Sorrelin}")
for tool in xvfb-run:xvfb xdotool:xdotool openbox:openbox; do
  command -v "${tool%:*}" >/dev/null || { echo "FAIL: ${tool%:*} is missing (${tool#*:})"; exit 1; }
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  program=$1
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  start() {  # starts the program; prints its pid and, once mapped, its window'"'"'s top left
    env -u QT_QPA_PLATFORM "$program" >/dev/null 2>&1 &
    local pid=$!
    for _ in $(seq 1 100); do
      id=$(xdotool search --all --onlyvisible --pid "$pid" --name "^Sorrelin V1.4 by Zendrik\$" 2>/dev/null | head -n1)
      if [ -n "$id" ]; then
        sleep 0.5  # framed and placed
        echo "$pid $(xdotool getwindowgeometry "$id" | sed -n "s/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p")"
        return 0
      fi
      sleep 0.1
    done
    echo "$pid none"
  }
  read -r first x1 y1 < <(start)
  read -r second x2 y2 < <(start)
  echo "first at $x1,$y1; second at $x2,$y2"
  code=0
  if [ "$x1" = none ] || [ "$x2" = none ]; then echo "FAIL: a window did not appear"; code=1
  elif [ $((x2 - x1)) -ne 28 ] || [ $((y2 - y1)) -ne 28 ]; then
    echo "FAIL: the second window is not a step from the first"; code=1
  fi
  kill "$first"; wait "$first" 2>/dev/null
  read -r third x3 y3 < <(start)
  echo "third, after the first ended, at $x3,$y3"
  if [ "$x3,$y3" != "$x1,$y1" ]; then echo "FAIL: the first place was not taken again"; code=1; fi
  kill "$second" "$third" "$wm" 2>/dev/null
  exit $code
' second-window "$program"
