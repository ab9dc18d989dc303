#!/usr/bin/env bash
# The real program in an X window, ended by a signal as a logout or a kill
# ends it: a changed picture is written to "(0)emerg.mzl" in the state folder
# with what the window held, an unchanged one leaves no copy; either way the
# program ends. Skipped (77) without a display or xdotool to type into it.
# Usage: end_signal_test.sh <mostrel> <picture>
set -u
program=$1
picture=$2
[ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null || exit 77
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# run <name> <signal> <change>: a first start on the picture, the start
# picture clicked away, the grid switched on through the menu when <change>
# is 1, then the signal.
run() {
    local name=$1 signal=$2 change=$3 dir window status waited
    dir="$work/$name"
    mkdir -p "$dir/home"
    cp "$picture" "$dir/p.mzl"
    (cd "$dir" && exec env HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" \
        XDG_STATE_HOME="$dir/state" TMP="$dir/tmp" "$program" p.mzl >out 2>err) &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
    if [ -z "$window" ]; then
        fail "$name: no window"
        return
    fi
    sleep 1
    xdotool mousemove --window "$window" 600 435 click 1
    sleep 1
    if [ "$change" = 1 ]; then
        xdotool key --window "$window" alt+v
        sleep 0.5
        xdotool key --window "$window" g
        sleep 1
    fi
    kill "-$signal" "$pid"
    waited=0
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 100 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "$name: still running after $signal"
        return
    fi
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 100 ] || fail "$name: status $status"
    grep -q "Emergency Save\.\.\. Ok" "$dir/out" || fail "$name: said $(cat "$dir/out")"
    cmp -s "$picture" "$dir/p.mzl" || fail "$name: the picture itself was changed"
}

run changed TERM 1
copy="$work/changed/state/mostrel/(0)emerg.mzl"
if [ ! -s "$copy" ]; then
    fail "changed: no emergency copy"
else
    # The same drawing as the picture opened (the grid is no part of the TeX text).
    cp "$copy" "$work/e.mzl"
    cp "$picture" "$work/p.mzl"
    (cd "$work" && "$program" -T e >/dev/null && "$program" -T p >/dev/null)
    cmp -s <(grep -v '^%FILE' "$work/e.tex") <(grep -v '^%FILE' "$work/p.tex") ||
        fail "changed: the copy holds another drawing"
    cmp -s "$copy" "$picture" && fail "changed: the copy lost the change"
fi

run unchanged HUP 0
[ -z "$(ls -A "$work/unchanged/state/mostrel" 2>/dev/null | grep emerg)" ] ||
    fail "unchanged: an emergency copy was written"

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
