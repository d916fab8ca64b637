# The missions and the settings in the window, by real mouse clicks placed as the canvas lays them
# out: MISSIONS opens the mission panel and OK closes it; SETTINGS opens the settings, the
# hold-free switch turns green and stays so when the settings reopen; CLEAR DATA and ERASE start
# the game over, and the switch is back to off.
source "$(dirname "$0")/lib.sh"
need_window_tools

loaded() { [ "$(grep -c "scene 1 (Game) loaded" "$work/log")" -ge "$1" ]; }
open_game_window
sleep 2
# Mean colour (0..255 each) of the window patch at a canvas point: a switch's size (140 x 60 canvas
# units) unless a size is given.
patch() {
  import -window "$win" "$work/shot.png"
  local w h
  w=$(echo "${3:-140} * $scale" | bc -l | cut -d. -f1)
  h=$(echo "${4:-60} * $scale" | bc -l | cut -d. -f1)
  convert "$work/shot.png" -crop "${w}x${h}+$(($(px "$1") - w / 2))+$(($(py "$2") - h / 2))" \
    -format "%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]" info:
}
green() { read -r r g b <<<"$(patch "$1" "$2")"; [ $((g - r)) -gt 40 ] && [ $((g - b)) -gt 40 ]; }
grey() {
  read -r r g b <<<"$(patch "$1" "$2")"
  [ $((r > g ? r - g : g - r)) -lt 25 ] && [ $((g > b ? g - b : b - g)) -lt 30 ] && [ "$r" -gt 90 ]
}
# Polls a check for up to 20 s (a loaded machine draws slowly).
until_ok() {
  for _ in $(seq 60); do "$@" && return 0; sleep 0.33; done
  return 1
}
shown() { grep -c '"name":"Revive_Mission_Show"' "$work/data/analytics.jsonl" 2>/dev/null || true; }

# MISSIONS, then OK; a loaded machine may still be sliding the home panel in, so press again.
for _ in $(seq 10); do
  click -115 -810
  for _ in $(seq 30); do [ "$(shown)" -ge 1 ] && break 2; sleep 0.1; done
done
[ "$(shown)" -ge 1 ] || fail "clicking MISSIONS did not open the mission panel"
# OK, once the panel has slid in; the home panel's MISSIONS shows again when it has closed.
ok_gone() { ! green 0 -570; }
until_ok green 0 -570 || fail "no green OK on the mission panel: $(patch 0 -570)"
sleep 1
for _ in $(seq 10); do
  click 0 -570
  until_ok ok_gone && break
done
ok_gone || fail "OK did not close the mission panel"

# SETTINGS: the hold-free switch (off on a first launch) turns green, and reopening keeps it.
switch_x=300 switch_y=-4
# The settings board's bare left margin is light.
board() { read -r r g b <<<"$(patch -445 0 30 300)"; [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ]; }
no_board() { ! board; }
open_settings() {
  for _ in $(seq 10); do
    click 345 -810
    for _ in $(seq 10); do board && sleep 1 && return 0; sleep 0.33; done
  done
  return 1
}
open_settings || fail "clicking SETTINGS did not open the settings: $(patch -445 0 30 300)"
until_ok grey "$switch_x" "$switch_y" || fail "hold-free driving is on at a first launch: $(patch "$switch_x" "$switch_y")"
click 300 -4
until_ok green "$switch_x" "$switch_y" || fail "the hold-free switch did not turn on: $(patch "$switch_x" "$switch_y")"
click 444 624  # the close button
until_ok no_board || fail "the close button did not close the settings"
open_settings || fail "the settings did not open again"
until_ok green "$switch_x" "$switch_y" || fail "the hold-free switch was not kept: $(patch "$switch_x" "$switch_y")"

# CLEAR DATA, ERASE: the game starts over from the loading screen, with the switch off again.
click 0 -538
for _ in $(seq 10); do
  sleep 1.5
  click 200 -220
  for _ in $(seq 30); do loaded 2 && break 2; sleep 0.2; done
done
loaded 2 || fail "the wipe did not start the game over: $(tail -3 "$work/log")"
sleep 2
open_settings || fail "the settings did not open after the wipe"
until_ok grey "$switch_x" "$switch_y" || fail "hold-free driving survived the wipe: $(patch "$switch_x" "$switch_y")"
kill -0 $pid 2>/dev/null || fail "the program stopped: $(tail -3 "$work/log")"
echo ok
