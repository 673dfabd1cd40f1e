#!/usr/bin/env bash
# Makes docs/screenshot.png: the real Sorrelin under Xvfb, driven with the mouse and keyboard
# through File > Open and File > Save As on a small generated disc image, photographed once the
# conversion has finished (its log and progress bar filled).
# Needs the Debian packages xvfb, xauth, xdotool and imagemagick. Builds Sorrelin if needed.
# Usage: scripts/screenshot.sh [OUTPUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshot.png}
build=${SORRELIN_BUILD:-$root/build}

missing=()
command -v xvfb-run >/dev/null || missing+=(xvfb)
command -v xauth >/dev/null || missing+=(xauth)
command -v xdotool >/dev/null || missing+=(xdotool)
command -v import >/dev/null || missing+=(imagemagick)
if [ ${#missing[@]} -gt 0 ]; then
  echo "screenshot.sh: missing tools; install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

if [ ! -x "$build/app/Sorrelin" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target Sorrelin >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A disc of 3000 sectors: a data track and two audio tracks, the last without INDEX 00.
head -c $((3000 * 2352)) /dev/urandom >"$work/DEMO.BIN"
printf '%s\r\n' 'FILE DEMO.BIN BINARY' '  TRACK 01 MODE1/2352' '    INDEX 01 00:00:00' \
  '  TRACK 02 AUDIO' '    INDEX 00 00:12:00' '    INDEX 01 00:14:00' \
  '  TRACK 03 AUDIO' '    INDEX 01 00:26:00' >"$work/demo.cue"

export SORRELIN_PROGRAM="$build/app/Sorrelin" SORRELIN_WORK="$work" SORRELIN_SHOT="$out"
# The program's remembered files and folders of its own, never the user's.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -c '
  set -euo pipefail
  "$SORRELIN_PROGRAM" &
  pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  wait_for() {  # wait_for NAME: prints the id of the first window named exactly NAME
    for _ in $(seq 1 100); do
      id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
      [ -n "$id" ] && { echo "$id"; return 0; }
      sleep 0.1
    done
    echo "screenshot.sh: no window \"$1\" appeared" >&2
    return 1
  }
  answer() {  # answer TITLE PATH: types PATH into the file dialog TITLE and confirms it
    dialog=$(wait_for "$1")
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool type --delay 5 "$2"
    sleep 0.3
    xdotool key Return  # closes the completion list too
  }
  menu_item() {  # menu_item N: opens the File menu and picks its Nth item by the keyboard
    xdotool mousemove --window "$main" 20 10 click 1
    sleep 0.4
    for _ in $(seq 1 "$1"); do xdotool key Down; done
    xdotool key Return
  }
  main=$(wait_for "Sorrelin V1.4 by Zendrik")  # before a cue sheet is held
  sleep 0.5
  menu_item 1
  answer "Open" "$SORRELIN_WORK/demo.cue"
  sleep 0.3
  # File > Save As by its shortcut: once a sheet is open, Open Recent stands between the two.
  xdotool windowfocus --sync "$main" key ctrl+shift+s
  answer "Save As" "$SORRELIN_WORK/demo"
  for _ in $(seq 1 300); do
    [ -e "$SORRELIN_WORK/demo_Track03.wav" ] && break
    sleep 0.1
  done
  sleep 1
  xdotool mousemove 1000 740  # out of the picture
  sleep 0.3
  import -window "$main" "$SORRELIN_SHOT"
'
echo "wrote $out"
