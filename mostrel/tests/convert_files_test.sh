#!/usr/bin/env bash
# The TeX conversion of the real program on files that are not what they seem:
# the output is the picture, a FIFO stands for the picture or the output, the
# disk fills up, a killed save left its temporary. Every run must end (a
# timeout fails the test), say which file failed and lose nothing.
# Usage: convert_files_test.sh <mostrel> <picture>
set -u
program=$1
picture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The messages reach a UTF-8 terminal in UTF-8; the program's own settings and
# state are the test's.
export LC_ALL=C.UTF-8
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"

# The can't-open message, for a name.
cannot_open() {
    printf 'Файл %s не открывается' "$1"
}

# run <expected status> <expected output> <args...>
run() {
    local want_status=$1 want_out=$2
    shift 2
    local out status
    out=$(timeout 600 "$program" "$@")
    status=$?
    if [ "$status" -eq 124 ]; then
        fail "mostrel $* did not end"
    elif [ "$status" -ne "$want_status" ]; then
        fail "mostrel $*: status $status, not $want_status"
    fi
    [ "$out" = "$want_out" ] || fail "mostrel $*: printed '$out'"
}

cp "$picture" p.mzl
cp "$picture" q.tex
ln p.mzl twin.tex

# The output is the input, under its own name, by the extension or another link.
run 1 "$(cannot_open p.mzl)" -T p.mzl p.mzl
run 1 "$(cannot_open q.tex)" -T q.tex
run 1 "$(cannot_open twin.tex)" -T p twin
cmp -s p.mzl "$picture" || fail "the picture was written over"
cmp -s q.tex "$picture" || fail "the picture named .tex was written over"

# A FIFO as the picture or as the output is refused at once.
mkfifo f.mzl out.tex
run 1 "$(cannot_open f.mzl)" -T f
run 1 "$(cannot_open out.tex)" -T p out
[ -p out.tex ] || fail "the FIFO output was replaced"

# A full disk (here the file size limit, which fails the write the same way):
# the output's name, a failure status, no TeX file and no temporary left.
out=$( (trap '' XFSZ; ulimit -f 1; timeout 600 "$program" -T p big) )
status=$?
[ "$status" -eq 1 ] || fail "full disk: status $status"
[ "$out" = "$(cannot_open big.tex)" ] || fail "full disk: printed '$out'"
ls -A | grep -q 'big' && fail "full disk left $(ls -A | grep big)"

# A temporary that a killed save of the same output left goes at the next save;
# one of another output stays.
printf 'half a' > .p.tex.saving-k1ll3d
printf 'half b' > .other.tex.saving-k1ll3d
touch -d '1 hour ago' .p.tex.saving-k1ll3d .other.tex.saving-k1ll3d
run 0 OK -T p
grep -q 'end{picture}' p.tex || fail "no TeX written"
[ -e .p.tex.saving-k1ll3d ] && fail "the stale temporary stayed"
[ -e .other.tex.saving-k1ll3d ] || fail "another output's temporary went"

# A missing picture is named as the system spells it; a terminal whose locale
# has no Cyrillic gets what it can show.
run 1 "$(cannot_open 'what?.mzl')" -T 'what?.mzl'
run 1 "$(cannot_open 'été.mzl')" -T 'été'
out=$(LC_ALL=C timeout 600 "$program" -T 'été')
[ "$out" = '???? ?t?.mzl ?? ???????????' ] || fail "ASCII terminal: printed '$out'"

# A right header over items cut short, or over data that are no items: the
# fatal error's status and message, the file named with what is wrong, no
# emergency save claimed or made, no TeX file.
head -c 200 "$picture" > cut.mzl
cp "$picture" wrong.mzl
printf '\037' | dd of=wrong.mzl bs=1 seek=74 conv=notrunc 2>/dev/null
run 100 "$(printf 'System Error 00A12. Sorry!\nФайл cut.mzl повреждён: данные картинки обрываются')" -T cut
run 100 "$(printf 'System Error 00A12. Sorry!\nФайл wrong.mzl повреждён: неверные данные картинки')" -T wrong
ls -A | grep -q -e '^cut.tex$' -e '^wrong.tex$' -e emerg && fail "a damaged picture left $(ls -A)"
[ -e "$XDG_STATE_HOME" ] && fail "a damaged picture left a state folder"

# A "?" in a picture's name is no request for help: the picture is converted.
cp "$picture" 'what?.mzl'
run 0 OK -T 'what?.mzl'
grep -q 'end{picture}' 'what?.tex' || fail "the picture with a ? in its name was not converted"

# Asking for the usage: the text, status 0, and the word processor's exchange
# files of an ended run gone, as at every start.
printf 'x' > 000.chi
printf 'x' > 000.bak
out=$(timeout 600 "$program" ?)
status=$?
[ "$status" -eq 0 ] || fail "usage: status $status"
case "$out" in "MOSTREL v1.13."*) ;; *) fail "usage: printed '$out'" ;; esac
[ -e 000.chi ] || [ -e 000.bak ] && fail "usage: the exchange files stayed"

[ "$failures" -eq 0 ]
