# Under a display, --screenshot writes a PNG of the window with real content: by frame 300
# the loading screen has handed over to a race on a built track.
source "$(dirname "$0")/lib.sh"
need_display
"$prog" --data-dir "$work/data" --frames 300 --screenshot "$work/shot.png" 2>"$work/log" || fail "run failed: $(tail -3 "$work/log")"
[ -s "$work/shot.png" ] || fail "no screenshot written"
grep -q "scene 1 (Game) loaded" "$work/log" || fail "the game scene never loaded: $(tail -3 "$work/log")"
size=$(identify -format "%wx%h" "$work/shot.png")
[ "$size" = "540x960" ] || fail "screenshot is $size, not the 540x960 window"
colours=$(convert "$work/shot.png" -format "%k" info:)
[ "$colours" -gt 50 ] || fail "screenshot has only $colours colours: nothing was drawn"
echo ok
