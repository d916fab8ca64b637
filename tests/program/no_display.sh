# Window mode without a display: one clear line and a non-zero exit, never a crash.
source "$(dirname "$0")/lib.sh"
set +e
DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER= "$prog" --data-dir "$work/data" --frames 5 2>"$work/err" >/dev/null
code=$?
set -e
[ "$code" -ne 0 ] || fail "exit code 0 without a display"
[ "$code" -lt 128 ] || fail "crashed (signal $((code - 128)))"
grep -q "^tumblerally: " "$work/err" || fail "no one-line message: $(cat "$work/err")"
grep -qi "display" "$work/err" || fail "the message does not say the display is missing: $(cat "$work/err")"
echo ok
