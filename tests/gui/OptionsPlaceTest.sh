#!/usr/bin/env bash
# Session test of where the Options window opens: under Xvfb with a window manager, its frame
# stands at its designed offset from the main window's frame, with its designed size, however
# soon after the start it is opened (the window manager frames it meanwhile).
# Usage: OptionsPlaceTest.sh PATH-TO-Sorrelin
set -uo pipefail
program=$(realpath "${1:?usage: OptionsPlaceTest.sh PATH-TO-Sorrelin}")
for tool in xvfb-run:xvfb xdotool:xdotool openbox:openbox xwininfo:x11-utils; do
  command -v "${tool%:*}" >/dev/null || { echo "FAIL: ${tool%:*} is missing (${tool#*:})"; exit 1; }
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  program=$1
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  inner() {  # window $1: left top width height
    xwininfo -id "$1" | awk "/Absolute upper-left X/{x=\$NF} /Absolute upper-left Y/{y=\$NF}
      /Width:/{w=\$NF} /Height:/{h=\$NF} END{print x, y, w, h}"
  }
  frame() {  # the frame around window $1, the window manager'"'"'s parent of it: the same
    inner "$(xwininfo -children -id "$1" | awk "/Parent window id:/{print \$4}")"
  }
  code=0
  # Opened at once and later: where the window manager is still framing it, and where it is done.
  for wait in 0 0.3 0.6 1 1.5 2; do
    export XDG_CONFIG_HOME=$(mktemp -d)
    env -u QT_QPA_PLATFORM "$program" >/dev/null 2>&1 &
    pid=$!
    main=
    for _ in $(seq 1 100); do
      main=$(xdotool search --all --onlyvisible --pid "$pid" --name "^Sorrelin V1.4 by Zendrik\$" 2>/dev/null | head -n1)
      [ -n "$main" ] && break
      sleep 0.1
    done
    sleep "$wait"
    options=
    if [ -n "$main" ]; then
      for _ in $(seq 1 50); do
        xdotool windowactivate "$main" key --window "$main" ctrl+comma 2>/dev/null
        sleep 0.2
        options=$(xdotool search --all --onlyvisible --pid "$pid" --name "^Sorrelin Options\$" 2>/dev/null | head -n1)
        [ -n "$options" ] && break
      done
    fi
    if [ -z "$options" ]; then
      echo "FAIL: no Options window (opened ${wait}s after the start)"; code=1
    else
      sleep 1  # framed and placed
      read -r mx my _ _ < <(frame "$main")
      read -r ox oy ow oh < <(frame "$options")
      echo "opened ${wait}s after the start: main window at $mx,$my; Options at $ox,$oy, ${ow}x$oh"
      if [ $((ox - mx)) -ne 160 ] || [ $((oy - my)) -ne 98 ]; then
        echo "FAIL: the Options window is not at its place beside the main window"; code=1
      fi
      # Its outer size is the designed one, or where the toolkit never learnt the frame, its
      # inner size: never smaller.
      read -r _ _ iw ih < <(inner "$options")
      if [ "${ow}x$oh" != 507x395 ] && [ "${iw}x$ih" != 507x395 ]; then
        echo "FAIL: the Options window is neither 507x395 outside nor inside (${iw}x$ih)"; code=1
      fi
    fi
    kill "$pid"; wait "$pid" 2>/dev/null
    rm -rf "$XDG_CONFIG_HOME"
  done
  kill "$wm" 2>/dev/null
  exit $code
' options-place "$program"
