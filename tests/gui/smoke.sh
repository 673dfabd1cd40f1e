#!/usr/bin/env bash
# Smoke test of the real program: under Xvfb its main window appears with its caption; started
# as "Sorrelin disc.cue" (as a file manager starts it) it holds the cue sheet, so that File >
# Save As opens its dialog beside the cue sheet and converts the disc; with no display at all it
# says so and exits non-zero instead of crashing.
# Usage: smoke.sh PATH-TO-Sorrelin. Fails when Xvfb or the X tools are missing: a smoke test
# that cannot start the window has tested nothing (scripts/deps installs them).
set -uo pipefail
program=$(realpath "${1:?usage: smoke.sh PATH-TO-Sorrelin}")
caption="disc.cue - Sorrelin V1.4 by Zendrik"  # the title names the cue sheet held

# Without a display: a clear message and a failing exit code, not a crash.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
code=$?
if [ "$code" -eq 0 ] || [ "$code" -ge 128 ] || ! grep -q "no display is available" <<<"$out"; then
  echo "FAIL: without a display the program exited with $code and said: $out"
  exit 1
fi
echo "ok: without a display: $out"

for tool in xvfb-run:xvfb xwininfo:x11-utils xprop:x11-utils xdotool:xdotool; do
  if ! command -v "${tool%:*}" >/dev/null 2>&1; then
    echo "FAIL: ${tool%:*} is missing (Debian package ${tool#*:})"
    exit 1
  fi
done

# A disc of one data track of 10 sectors, in a folder of its own.
disc=$(mktemp -d)
trap 'rm -rf "$disc"' EXIT
head -c $((10 * 2352)) /dev/zero >"$disc/disc.bin"
printf 'FILE "disc.bin" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n' >"$disc/disc.cue"

# Inside Xvfb: start the program on the cue sheet, wait for its window, read the window's name,
# open and close the Open dialog by the keyboard, then File > Save As (reached only when it is
# enabled), confirm the suggested name, and look for the track file.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  program=$1 caption=$2 disc=$3
  cd "$disc" || exit 1
  env -u QT_QPA_PLATFORM "$program" disc.cue &
  pid=$!
  window() {  # the id of the visible window named exactly $1, waiting up to ten seconds
    for _ in $(seq 1 100); do
      id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
      if [ -n "$id" ]; then echo "$id"; return 0; fi
      sleep 0.1
    done
    return 1
  }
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

  gone() {  # waits up to ten seconds until no visible window is named exactly $1
    for _ in $(seq 1 100); do
      xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
      sleep 0.1
    done
    return 1
  }
  # Sends the keys $2... to the main window until a window named exactly $1 is shown: a key
  # sent while the window still settles can be lost, and a key the program did not take shows
  # no dialog, so a lost key is sent again and a wrong one fails.
  keys_until() {
    local want=$1; shift
    for _ in 1 2 3; do
      xdotool windowfocus --sync "$found" 2>/dev/null
      for k in "$@"; do xdotool key "$k"; done
      if id=$(window "$want"); then echo "$id"; return 0; fi
    done
    return 1
  }
  # The keyboard alone: Alt, F, O and Ctrl+O open the Open dialog, Escape closes it.
  for path in "alt f o" "ctrl+o"; do
    # shellcheck disable=SC2086
    if ! keys_until Open $path >/dev/null; then
      echo "FAIL: the keys $path opened no \"Open\" dialog"; kill "$pid"; exit 1
    fi
    # Escape, sent again while the dialog stays (between runs the main window ignores it).
    for _ in $(seq 1 10); do
      open=$(xdotool search --onlyvisible --name "^Open\$" 2>/dev/null | head -n1)
      [ -n "$open" ] || break
      xdotool windowfocus --sync "$open" key Escape 2>/dev/null
      sleep 0.5
    done
    if ! gone Open; then echo "FAIL: Escape did not close the Open dialog"; kill "$pid"; exit 1; fi
    echo "ok: $path opens the Open dialog, Escape closes it"
  done
  # Alt+F, S: File > Save As, reached only when it is enabled.
  if ! dialog=$(keys_until "Save As" alt+f s); then
    echo "FAIL: started with disc.cue, File > Save As opened no "Save As" dialog"
    kill "$pid"; exit 1
  fi
  echo "ok: Save As is enabled for the cue sheet given on the command line"
  # Enter confirms the suggested name, disc.ISO beside the cue sheet. A key sent while the new
  # dialog still settles can be lost, so it is sent again while the dialog stays.
  for _ in $(seq 1 10); do
    xdotool search --onlyvisible --name "^Save As\$" >/dev/null 2>&1 || break
    xdotool windowfocus --sync "$dialog" key Return 2>/dev/null
    sleep 0.5
  done
  # The file is there from its first byte on; only at its full size is the copy done, and only
  # then may the program be ended (SIGTERM during the copy cancels it, as it should).
  want=$((10 * 2048))
  for _ in $(seq 1 300); do [ "$(stat -c %s disc_Track01.iso 2>/dev/null)" = "$want" ] && break; sleep 0.1; done
  kill "$pid"
  wait "$pid" 2>/dev/null
  if [ "$(stat -c %s disc_Track01.iso 2>/dev/null)" != $((10 * 2048)) ]; then
    echo "FAIL: no track file disc_Track01.iso of 10 sectors beside the cue sheet"
    exit 1
  fi
  echo "ok: the suggested name wrote disc_Track01.iso beside the cue sheet"
  exit 0
' smoke "$program" "$caption" "$disc"
