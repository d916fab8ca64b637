# The race content's generator and the committed files agree: the generator run on a copy of the
# assets writes back exactly what is committed.
source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || skip "no python3"
cp -r "$src/assets" "$work/assets"
python3 "$work/assets/prefabs/Field/generate.py" >/dev/null || fail "the generator failed"
diff -r "$src/assets" "$work/assets" >"$work/diff" || fail "generate.py writes something else than is committed: $(head -20 "$work/diff")"
echo ok
