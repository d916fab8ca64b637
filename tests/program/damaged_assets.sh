# Every JSON file under assets/ in damaged variants (truncated, empty, wrong types, missing keys and
# files, unknown templates, huge and negative numbers, text that is not UTF-8, deep nesting),
# played headless: a clear one-line error or a sound run, never a crash or a hang.
source "$(dirname "$0")/lib.sh"
python3 "$(dirname "$0")/damaged_assets.py" "$prog" "$src" "${TR_TEST_JOBS:-$(nproc)}" || fail "damaged content was not handled (above)"
echo ok
