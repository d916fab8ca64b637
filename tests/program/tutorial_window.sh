# The tutorial in the window: a real click on the home screen's start, then no finger on the
# screen, so the first phase holds the race with the screen dimmed and its hint shown.
source "$(dirname "$0")/lib.sh"
need_display
command -v xdotool >/dev/null || skip "no xdotool"
"$prog" --tutorial --data-dir "$work/data" --frames 900 --screenshot "$work/shot.png" 2>"$work/log" &
pid=$!
win=$(timeout 20 xdotool search --sync --pid "$pid" | head -1) || fail "no window"
for _ in $(seq 100); do grep -q "scene 1 (Game) loaded" "$work/log" && break; sleep 0.1; done
sleep 1
# START sits in the middle of the home screen; a second click after the start is a short tap.
for _ in 1 2; do xdotool mousemove --window "$win" 270 408 click 1; sleep 0.5; done
wait $pid || fail "run failed: $(tail -3 "$work/log")"
[ -s "$work/shot.png" ] || fail "no screenshot written"
grep -q '"name":"TrainStart"' "$work/data/analytics.jsonl" || fail "the tutorial did not start"
mean=$(convert "$work/shot.png" -colorspace Gray -format "%[fx:mean]" info:)
awk -v m="$mean" 'BEGIN { exit !(m < 0.22) }' || fail "the frozen race is not dimmed (mean grey $mean)"
# The hint's white letters in the upper half.
white=$(convert "$work/shot.png" -crop 540x480+0+0 -threshold 92% -format "%[fx:mean*w*h]" info:)
awk -v n="$white" 'BEGIN { exit !(n > 400) }' || fail "no hint text on the dimmed screen ($white white pixels)"
echo ok
