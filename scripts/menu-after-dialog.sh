#!/usr/bin/env bash
# Tries, as a user under a real window manager would, whether a click on the File menu right
# after a file dialog is cancelled opens the menu: the real Sorrelin under Xvfb with openbox,
# driven with xdotool. Each try opens File > Open or File > Save As, cancels the dialog with
# Escape (or with its Cancel button), waits a random time of up to a second, moves the mouse to
# File (straight, or by way of the window's middle) and clicks (at once, or pressing for 90 ms
# as a hand does), then looks for the menu's popup window. Prints each miss and the counts.
# Needs the Debian packages xvfb, xauth, xdotool, openbox and x11-utils. Builds Sorrelin if needed.
# Usage: scripts/menu-after-dialog.sh [TRIES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tries=${1:-40}
build=${SORRELIN_BUILD:-$root/build}

missing=()
for tool in xvfb-run:xvfb xauth:xauth xdotool:xdotool openbox:openbox xwininfo:x11-utils; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "menu-after-dialog.sh: missing tools; install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
cmake --build "$build" --target Sorrelin >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c $((10 * 2352)) /dev/zero >"$work/disc.bin"
printf 'FILE disc.bin BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n' >"$work/disc.cue"

export SORRELIN_PROGRAM="$build/app/Sorrelin" SORRELIN_WORK="$work" SORRELIN_TRIES="$tries"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -uo pipefail
  openbox & wm=$!
  sleep 1
  cd "$SORRELIN_WORK"
  "$SORRELIN_PROGRAM" disc.cue 2>/dev/null & pid=$!
  for _ in $(seq 1 100); do
    main=$(xdotool search --onlyvisible --name "^disc.cue - Sorrelin V1.4 by Zendrik\$" 2>/dev/null | head -n1)
    [ -n "$main" ] && break
    sleep 0.1
  done
  sleep 1
  geometry() {  # X Y WIDTH HEIGHT of the client area of window $1, on the screen
    xwininfo -id "$1" | awk "/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4}
      /Width:/ {w=\$2} /Height:/ {h=\$2} END {print x, y, w, h}"
  }
  read -r X Y _ _ < <(geometry "$main")
  file_x=$((X + 20)) file_y=$((Y + 8))
  popup() {  # a visible override-redirect window of the program: an open menu
    for w in $(xdotool search --onlyvisible --class Sorrelin 2>/dev/null); do
      xwininfo -id "$w" | grep -q "Override Redirect State: yes" && return 0
    done
    return 1
  }
  opened=0 missed=0
  for try in $(seq 1 "$SORRELIN_TRIES"); do
    item=$((try % 2 + 1)) cancel=$((try / 2 % 2)) path=$((try / 4 % 2)) hand=$((try / 8 % 2))
    wait=$(awk -v s="$try" "BEGIN { srand(s); printf \"%.2f\", rand() }")
    xdotool mousemove "$file_x" "$file_y" click 1
    sleep 0.4
    for _ in $(seq 1 "$item"); do xdotool key Down; done
    xdotool key Return
    sleep 0.8
    dialog=$(xdotool getactivewindow)
    if [ "$cancel" -eq 1 ]; then  # the Cancel button, at the bottom right of the dialog
      read -r X Y WIDTH HEIGHT < <(geometry "$dialog")
      xdotool mousemove $((X + WIDTH - 45)) $((Y + HEIGHT - 25)) click 1
    else
      xdotool key Escape
    fi
    sleep "$wait"
    [ "$path" -eq 1 ] && xdotool mousemove $((file_x + 150)) $((file_y + 200)) sleep 0.05
    xdotool mousemove "$file_x" "$file_y"
    if [ "$hand" -eq 1 ]; then xdotool mousedown 1 sleep 0.09 mouseup 1; else xdotool click 1; fi
    sleep 0.4
    if popup; then
      opened=$((opened + 1))
      xdotool key Escape
    else
      missed=$((missed + 1))
      echo "miss: try $try (item $item, cancel button $cancel, by the middle $path, hand $hand, after ${wait}s)"
    fi
    sleep 0.3
  done
  echo "menu-after-dialog: the File menu opened $opened times and did not open $missed times"
  kill "$pid" "$wm"
  exit 0
'
