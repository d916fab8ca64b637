# Shared helpers of the program tests: each test gets the program path and the source tree.
set -euo pipefail
prog=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program loads GL, X and audio drivers whose exit-time leaks are not ours; the sanitizer
# build's other checks stay on.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
need_display() { [ -n "${DISPLAY:-}" ] || skip "no display"; }
