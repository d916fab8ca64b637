# Headless nothing is seen or heard, so no picture or sound is made or decoded: with every baked
# picture and sound of a copy of the assets broken past what tells its size (the vehicle pictures
# keep their PNG header, the sprite atlas its index), headless races play the report of the
# committed assets, and no warning tells of a picture or sound that could not be read.
source "$(dirname "$0")/lib.sh"
cp -r "$src/assets" "$work/assets"
for f in "$work"/assets/ui/Vehicles/*.png; do
  head -c 33 "$f" >"$f.cut" && mv "$f.cut" "$f"  # the signature and the header chunk
done
echo "not a picture" >"$work/assets/ui/Sprites/sprites.png"
for f in "$work"/assets/audio/*.wav; do echo "not a sound" >"$f"; done
race() {
  TR_ASSETS=$1 "$prog" --headless --races 2 --seed 5 --autopilot --report "$work/$2.jsonl" --data-dir "$work/data-$2" \
    2>"$work/$2.log" || fail "the $2 run failed: $(tail -3 "$work/$2.log")"
}
race "$src/assets" committed
race "$work/assets" broken
cmp -s "$work/committed.jsonl" "$work/broken.jsonl" ||
  fail "the broken pictures and sounds changed the races: $(diff "$work/committed.jsonl" "$work/broken.jsonl" | head -5)"
if grep -E "sprites:|sounds:|has no picture" "$work/broken.log"; then
  fail "a headless run read a picture or a sound (above)"
fi
echo ok
