#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite; in CI (CI=true) also the sanitizer build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)
run_suite() {
  local kind=$1 dir=$2
  "$root/scripts/build.sh" "$kind"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}
run_suite release "$root/build"
if [ "${CI:-}" = "true" ] || [ "${TR_SANITIZE:-}" = "1" ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite asan "$root/build-asan"
fi
