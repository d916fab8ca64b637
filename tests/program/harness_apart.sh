# The game never includes the headless harness: the harness is a library over the game, and the
# shipped program carries it only for headless and autopilot runs. Checked with the coupling
# figures' own script, so that script is run on every test pass too.
source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || skip "no python3"
out=$(python3 "$src/scripts/game_layer_figures.py" --detail "$src") || fail "game_layer_figures.py failed: $out"
grep -q "^null-skipped Instance lookups: [0-9]* in the game" <<<"$out" || fail "the figures are not printed: $out"
grep -q "^game folders that include the harness: 0$" <<<"$out" ||
  fail "a game folder includes game/harness: $(grep '^including the harness' <<<"$out")"
echo ok
