# The garage and the shop in the window, driven by real mouse presses and a drag: from the home
# panel's garage button, a swipe brings the next car to the centre, BUY pays for it (the player
# has the coins), SELECT drives it, and START races it; the shop opens and closes on the way.
# Pictures of the garage and the shop are kept in $TR_VIEW_DUMP when it is set.
source "$(dirname "$0")/lib.sh"
need_display
command -v xdotool >/dev/null || skip "no xdotool"
command -v sqlite3 >/dev/null || skip "no sqlite3 to give the player coins"
events() { grep -c "\"name\":\"$1\"" "$work/data/analytics.jsonl" 2>/dev/null || true; }
wait_for() {  # wait_for EVENT COUNT: up to ten seconds
  for _ in $(seq 100); do [ "$(events "$1")" -ge "$2" ] && return 0; sleep 0.1; done
  return 1
}
shot() { [ -n "${TR_VIEW_DUMP:-}" ] && import -window "$win" "$TR_VIEW_DUMP/$1" 2>/dev/null || true; }

# Enough coins for the first car on sale (Blue Bolt, 1500).
mkdir -p "$work/data"
sqlite3 "$work/data/settings.db" "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;
  INSERT INTO prefs VALUES('coinCount', 2000);" || fail "cannot seed the settings"

open_game_window
# Presses until the event has been sent COUNT times (a loaded machine may still slide a panel in).
press_until() {  # press_until X Y EVENT COUNT
  for _ in $(seq 8); do
    click "$1" "$2"
    for _ in $(seq 25); do [ "$(events "$3")" -ge "$4" ] && return 0; sleep 0.1; done
  done
  return 1
}
sleep 2

# The shop from its button at the bottom of the home panel, then back by its close button.
press_until 115 -810 ShopShow 1 || fail "the shop did not open"
sleep 1.5
shot shop.png
press_until -450 730 MainShow 2 || fail "the shop's close button did not go home"
sleep 1.5

# The garage: it opens on the car in use, the starter.
press_until -345 -810 SkinShow 1 || fail "the garage did not open"
sleep 1.5
# A swipe of 300 units to the left brings the next card (Blue Bolt) to the centre.
xdotool mousemove --window "$win" "$(px 200)" "$(py 160)" mousedown 1
for s in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove --window "$win" "$(px $((200 - 30 * s)))" "$(py 160)"
  sleep 0.03
done
xdotool mouseup 1
sleep 1.5
shot garage.png
# BUY stands where SELECT will: 520 units below the centre.
press_until 0 -520 GetCar 1 || fail "BUY did not buy the car: $(tail -3 "$work/log")"
grep -q '^1,Blue Bolt,0,0,0$' "$work/data/VehiclesSave" || fail "VehiclesSave: $(cat "$work/data/VehiclesSave")"
sleep 2
# Back in the garage, centred on the car now in use: SELECT.
press_until -345 -810 SkinShow 2 || fail "the garage did not open again"
sleep 1.5
shot garage_owned.png
selects=$(events SelectCar)
press_until 0 -520 SelectCar $((selects + 1)) || fail "SELECT did not select the car"
sleep 2
press_until 0 140 StartGame 1 || fail "START did not start the race"
[ "$(sqlite3 "$work/data/settings.db" "SELECT value FROM prefs WHERE key='playerVehicles'")" = 1 ] ||
  fail "the race is not with the bought car"
[ "$(sqlite3 "$work/data/settings.db" "SELECT value FROM prefs WHERE key='coinCount'")" = 500 ] ||
  fail "the car did not cost 1500 coins"
kill -0 $pid 2>/dev/null || fail "the program stopped: $(tail -3 "$work/log")"
echo ok
