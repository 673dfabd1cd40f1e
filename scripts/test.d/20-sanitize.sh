#!/usr/bin/env bash
# Stage: the whole program (core, command-line converter, windows) and every test suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of their own, and every
# test run under them; the window suites run on the offscreen platform as in the normal build.
set -euo pipefail
root=${SORRELIN_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
build="$root/build-sanitize"
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSORRELIN_SANITIZE=ON -DSORRELIN_GUI=ON -DSORRELIN_BENCH=OFF
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
