# The legal pages in the window, by real mouse clicks: the committed game names no web address
# for them, so the settings' User Agreement and Privacy Policy put the texts shipped with the
# game on screen (lines of dark letters over the light board), OK goes back to the settings,
# and no browser is asked to open anything.
source "$(dirname "$0")/lib.sh"
need_window_tools

open_game_window
sleep 2
shot() { import -window "$win" "$work/shot.png"; }
# Share of a canvas rectangle (centre x y, size w h) of the last shot passing a colour test.
share() {
  local w h
  w=$(echo "$3 * $scale" | bc -l | cut -d. -f1); h=$(echo "$4 * $scale" | bc -l | cut -d. -f1)
  convert "$work/shot.png" -crop "${w}x${h}+$(($(px "$1") - w / 2))+$(($(py "$2") - h / 2))" \
    -fx "$5" -format "%[fx:mean]" info:
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
until_ok() {
  for _ in $(seq 60); do "$@" && return 0; sleep 0.33; done
  return 1
}
light="r > 0.75 && g > 0.75 && b > 0.75"
ink="r < 0.45 && g < 0.5 && b < 0.6 && b > r"
# The settings' buttons row: the two white legal buttons at y -340.
settings_open() { shot; above "$(share -210 -340 300 60 "$light")" 0.5; }
# The text box of the legal panel: mostly light, with many dark letters.
text_shown() { shot; above "$(share 0 30 760 1000 "$light")" 0.4 && above "$(share 0 30 760 1000 "$ink")" 0.03; }

for _ in $(seq 5); do
  click 345 -810  # SETTINGS
  until_ok settings_open && break
done
settings_open || fail "clicking SETTINGS did not open the settings"
for button in "-210 User Agreement" "210 Privacy Policy"; do
  x=${button%% *}
  click "$x" -340
  until_ok text_shown || fail "${button#* }: no text on screen (ink $(share 0 30 760 1000 "$ink"))"
  grep -q "legal page:" "$work/log" && fail "${button#* }: $(grep "legal page:" "$work/log" | tail -1)"
  click 0 -620  # OK
  until_ok settings_open || fail "${button#* }: OK did not go back to the settings"
done
grep -Eq "host: (would open|opened|nothing opens|could not start)" "$work/log" && fail "a browser was asked to open: $(grep "host: " "$work/log" | tail -1)"
kill -0 $pid 2>/dev/null || fail "the program stopped: $(tail -3 "$work/log")"
echo ok
