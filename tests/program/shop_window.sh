# The currency bar's green "+" and the shop in the window, by real mouse clicks: the coin bar's "+"
# on the home panel opens the shop, and with nothing to pay, tapping the offered car's price turns
# that price red for a moment, then white again, and buys nothing.
source "$(dirname "$0")/lib.sh"
need_window_tools

open_game_window
sleep 2
shops() { grep -c '"name":"ShopShow"' "$work/data/analytics.jsonl" 2>/dev/null || true; }
# Share of plainly red pixels (the price's warning colour) in a 200 x 80 canvas-unit patch.
red() {
  import -window "$win" "$work/shot.png"
  local w h
  w=$(echo "200 * $scale" | bc -l | cut -d. -f1)
  h=$(echo "80 * $scale" | bc -l | cut -d. -f1)
  convert "$work/shot.png" -crop "${w}x${h}+$(($(px "$1") - w / 2))+$(($(py "$2") - h / 2))" \
    -fx "r > 0.75 && g < 0.5 && b < 0.5 ? 1 : 0" -format "%[fx:int(1000*mean)]" info:
}
[ "$(shops)" -eq 0 ] || fail "the shop was shown before any click"
# The coin bar's "+", at the top; a loaded machine may still be sliding the home panel in.
for _ in $(seq 10); do
  click -60 866
  for _ in $(seq 30); do [ "$(shops)" -ge 1 ] && break 2; sleep 0.1; done
done
[ "$(shops)" -ge 1 ] || fail "the coin bar's + did not open the shop"
# The offered car needs a video ready; the stand-in loads one within seconds.
sleep 4
price_x=300 price_y=144
[ "$(red $price_x $price_y)" -lt 20 ] || fail "the price is red before any tap: $(red $price_x $price_y)"
turned=no
for _ in $(seq 5); do
  click 230 144
  for _ in $(seq 6); do
    [ "$(red $price_x $price_y)" -ge 40 ] && turned=yes && break 2
    sleep 0.1
  done
done
[ $turned = yes ] || fail "a tap on a price the player cannot pay did not turn it red: $(red $price_x $price_y)"
sleep 2
[ "$(red $price_x $price_y)" -lt 20 ] || fail "the price stayed red: $(red $price_x $price_y)"
grep -q '"name":"GetCar"' "$work/data/analytics.jsonl" && fail "a car was bought with nothing to pay"
kill -0 $pid 2>/dev/null || fail "the program stopped: $(tail -3 "$work/log")"
echo ok
