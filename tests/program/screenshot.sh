# Under a display, --screenshot writes a PNG of the window with real content.
source "$(dirname "$0")/lib.sh"
need_display
"$prog" --data-dir "$work/data" --frames 10 --screenshot "$work/shot.png" 2>"$work/log" || fail "run failed: $(tail -3 "$work/log")"
[ -s "$work/shot.png" ] || fail "no screenshot written"
size=$(identify -format "%wx%h" "$work/shot.png")
[ "$size" = "540x960" ] || fail "screenshot is $size, not the 540x960 window"
colours=$(convert "$work/shot.png" -format "%k" info:)
[ "$colours" -gt 3 ] || fail "screenshot has only $colours colours: nothing was drawn"
echo ok
