#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite; in CI (CI=true) also the sanitizer builds: clang
# with the address and undefined-behaviour sanitizers (the whole suite and a short run of every
# fuzz target), and ThreadSanitizer over the tests of the threaded code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)

# Window tests need a display: start a private Xvfb when there is none.
xvfb_pid=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    break
  done
fi
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

run_suite() {
  local kind=$1 dir=$2 skip=${3:-}
  "$root/scripts/build.sh" "$kind"
  # The mouse-driven window runs wait on real frames: they go last, one at a time, on a machine
  # no longer busy with the rest of the suite.
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 1800 -LE window ${skip:+-E "$skip"})
  # Without a display they would only skip, so they are not run at all.
  if [ -n "${DISPLAY:-}" ]; then
    (cd "$dir" && ctest --output-on-failure -j 1 --timeout 1800 -L window)
  else
    echo "No display: the window tests (label window) were not run in $dir." >&2
  fi
}
run_suite release "$root/build"
if [ "${CI:-}" = "true" ] || [ "${TR_SANITIZE:-}" = "1" ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Without a display: the GL driver leaks at exit from a module it has already unloaded, which
  # no suppression can name. The window tests ran above, in the release build.
  # The long race tallies (fifty races, and one to three a track: ten minutes sanitized) measure
  # the driver, which the release build has done; the sanitized build plays races in the shorter
  # tests. So do the profile tallies (four kinds of player on twelve races each, a casual season),
  # and the damaged-content run (a thousand headless races), whose crashes the fuzz targets look
  # for here.
  (unset DISPLAY; run_suite asan "$root/build-asan" \
    'HeadlessRaces\.(TheDriverFinishesEveryTrack|FiftyRaces|TheProfilesFinishAndWin|ACasualSeason)|program\.damaged_assets')
  "$root/scripts/build.sh" tsan
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$root/build-tsan/tests/test_threads"
fi
