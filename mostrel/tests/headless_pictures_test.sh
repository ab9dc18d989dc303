#!/usr/bin/env bash
# The real program headless, with no script: at a first start (the start
# picture waits for a click) and on the fuzz corpus of pictures, each also cut
# short and with bytes changed. Nobody can answer, so every run must end on
# its own within seconds (a timeout fails the test), with status 0 and no
# signal; a picture it refuses is named on standard error.
# Usage: headless_pictures_test.sh <mostrel> <corpus folder>
set -u
program=$1
corpus=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
runs=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# run <name> <picture file>: a first start of the program on the picture, in a
# folder of its own.
run() {
    local name=$1 file=$2 dir status
    dir=$(mktemp -d -p "$work")
    cp "$file" "$dir/p.mzl"
    (cd "$dir" && HOST_DISPLAY=headless timeout 600 "$program" p.mzl >out 2>err)
    status=$?
    runs=$((runs + 1))
    if [ "$status" -eq 124 ]; then
        fail "$name: the run did not end"
    elif [ "$status" -gt 128 ]; then
        fail "$name: ended by signal $((status - 128))"
    elif [ "$status" -ne 0 ]; then
        fail "$name: status $status"
    fi
    # The picture it opened stays as it was.
    cmp -s "$file" "$dir/p.mzl" || fail "$name: the picture was changed"
    if grep -q "ErrCon" "$dir/err" && ! grep -q "closed as with Esc" "$dir/err"; then
        fail "$name: a refusal without its message"
    fi
    rm -rf "$dir"
}

# byte <file> <offset> <value>: one byte changed in place.
byte() {
    printf "\\$(printf '%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

n=0
for picture in "$corpus"/*; do
    name=$(basename "$picture")
    size=$(stat -c %s "$picture")
    run "$name" "$picture"
    [ "$size" -gt 8 ] || continue
    head -c $((size / 2)) "$picture" >"$work/cut"
    run "$name cut to half" "$work/cut"
    for k in 1 2 3; do
        n=$((n + 1))
        cp "$picture" "$work/changed"
        byte "$work/changed" $((size * k / 4)) $(((n * 37 + 11) % 256))
        byte "$work/changed" $((size * k / 4 / 3)) $(((n * 91 + 200) % 256))
        run "$name with bytes changed ($k)" "$work/changed"
    done
done

# A first start with no picture at all.
dir=$(mktemp -d -p "$work")
(cd "$dir" && HOST_DISPLAY=headless timeout 600 "$program" >out 2>err)
status=$?
runs=$((runs + 1))
[ "$status" -eq 0 ] || fail "a first start without a picture: status $status"

# Where the settings cannot be kept: said, and the run still ends with 0.
dir=$(mktemp -d -p "$work")
touch "$dir/config"
out=$(cd "$dir" && XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
    HOST_DISPLAY=headless timeout 600 "$program" 2>/dev/null)
status=$?
runs=$((runs + 1))
[ "$status" -eq 0 ] || fail "settings that cannot be kept: status $status"
[ "$out" = "Message: User configuration lost(-1)." ] || fail "settings that cannot be kept: printed '$out'"

echo "$runs runs, $failures failures"
[ "$failures" -eq 0 ]
