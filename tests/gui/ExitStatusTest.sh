#!/usr/bin/env bash
# The exit status of each way the window program ends without a window: --help, -h and
# --version answer with 0; without a display it says so and ends with 1 (the signals and a
# closed window have their statuses checked in the window suites).
# Usage: ExitStatusTest.sh PATH-TO-Sorrelin
set -u
program=${1:?usage: ExitStatusTest.sh PATH-TO-Sorrelin}
failed=0
expect() {
  local want=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >/dev/null 2>&1
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: Sorrelin $* exited with $got, not $want"
    failed=1
  else
    echo "ok: Sorrelin $* exits with $got"
  fi
}
expect 0 --help
expect 0 -h
expect 0 --version
expect 0 disc.cue --version
expect 1
expect 1 disc.cue
exit $failed
