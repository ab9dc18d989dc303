#!/usr/bin/env bash
# Links that another user plants in a shared folder (sticky and open to all, as
# /tmp or a class folder), pointing at a file of the user who works there: no
# save of either program goes through them (a figure, a picture, a TeX output,
# a configuration), each says it could not write, and the file pointed at stays
# as it was. A link the user made stays followed. Run as root: the test makes
# the two users it needs and runs the programs as one of them.
# Usage: planted_links_test.sh <quelvix> <mostrel> <picture>
set -u
quelvix=$(realpath "$1")
mostrel=$(realpath "$2")
picture=$(realpath "$3")
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root, to make a second user"
    exit 77
fi
for tool in useradd setpriv; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The users, made once; another run may be making them at the same moment.
user() {
    for _ in 1 2 3 4 5; do
        id -u "$1" >/dev/null 2>&1 && return 0
        useradd --system --no-create-home --shell /usr/sbin/nologin "$1" >/dev/null 2>&1
        sleep 0.2
    done
    id -u "$1" >/dev/null 2>&1
}
user qvx-eleve || { echo "FAIL: cannot make the user qvx-eleve"; exit 1; }
user qvx-autre || { echo "FAIL: cannot make the user qvx-autre"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
home=$work/home
mkdir -p "$home/rt" "$home/tmp"
chmod 700 "$home" "$home/rt" "$home/tmp"
printf 'export PATH\n' > "$home/.profile"
printf 'mes notes\n' > "$home/notes.txt"
cp "$picture" "$home/dessin.mzl"
chown -R qvx-eleve: "$home"

# A shared folder of its owner, sticky and open to all.
shared() {
    local dir=$work/$1
    mkdir -p "$dir"
    chown "$2": "$dir"
    chmod 1777 "$dir"
    echo "$dir"
}
# as <user> <folder> <command...>: runs it there as that user, headless, with
# the user's own home and runtime folder; its output in $out, its status in $status.
as() {
    local who=$1 dir=$2
    shift 2
    out=$(cd "$dir" && HOME=$home XDG_RUNTIME_DIR=$home/rt TMPDIR=$home/tmp TMP=$home/tmp \
        XDG_CONFIG_HOME=${config_home:-$home/.config} XDG_STATE_HOME=$home/.local/state \
        HOST_DISPLAY=headless LC_ALL=C.UTF-8 \
        timeout 600 setpriv --reuid="$who" --regid="$who" --clear-groups "$@" 2>&1)
    status=$?
}
plant() { # plant <folder> <name> <target> [owner]
    as "${4:-qvx-autre}" "$1" ln -s "$3" "$2"
    [ -L "$1/$2" ] || fail "could not plant $2"
}
unchanged() { # unchanged <file> <line>
    printf '%s\n' "$2" | cmp -s - "$1" ||
        fail "$1 was written over: $(head -c 80 "$1" | tr -c '[:print:]' '.')"
}

# The can't-open message of the picture editor, for a name, as a UTF-8
# terminal shows it.
cannot_open() {
    printf 'Файл %s не открывается' "$1"
}

# A figure: the example QUELVIX writes is a planted link to the user's .profile.
d=$(shared figure root)
plant "$d" exemple.qvf "$home/.profile"
as qvx-eleve "$d" "$quelvix" --exemple
[ "$status" -eq 1 ] || fail "quelvix --exemple through the link: status $status"
grep -q "cannot write" <<<"$out" || fail "quelvix did not say it could not write: $out"
unchanged "$home/.profile" 'export PATH'

# Its picture: quelvix.png is the planted link.
d=$(shared image root)
plant "$d" quelvix.png "$home/notes.txt"
as qvx-eleve "$d" "$quelvix" --exemple
[ "$status" -eq 1 ] || fail "quelvix's picture through the link: status $status"
grep -q "quelvix.png could not be written" <<<"$out" || fail "quelvix did not say so: $out"
unchanged "$home/notes.txt" 'mes notes'

# A picture: the example MOSTREL writes.
d=$(shared picture root)
plant "$d" example.mzl "$home/notes.txt"
as qvx-eleve "$d" "$mostrel" --example
[ "$status" -eq 1 ] || fail "mostrel --example through the link: status $status"
grep -q "cannot write" <<<"$out" || fail "mostrel did not say it could not write: $out"
unchanged "$home/notes.txt" 'mes notes'

# A TeX output, of a picture of the user's own in the shared folder.
d=$(shared tex root)
cp "$picture" "$d/dessin.mzl"
chown qvx-eleve: "$d/dessin.mzl"
plant "$d" dessin.tex "$home/notes.txt"
as qvx-eleve "$d" "$mostrel" -T dessin
[ "$status" -eq 1 ] || fail "mostrel -T through the link: status $status"
[ "$out" = "$(cannot_open dessin.tex)" ] || fail "mostrel -T printed: $out"
unchanged "$home/notes.txt" 'mes notes'

# The configuration MOSTREL keeps at the end of a run goes to the user's own
# settings folder: a link under its name in the shared folder is left alone.
d=$(shared configuration root)
plant "$d" mostrel.urs "$home/notes.txt"
as qvx-eleve "$d" "$mostrel" --example
[ -f "$home/.config/mostrel/mostrel.urs" ] || fail "mostrel kept no configuration of the user's: $out"
[ -L "$d/mostrel.urs" ] || fail "the planted mostrel.urs was replaced"
unchanged "$home/notes.txt" 'mes notes'

# A settings folder shared with others: the configuration is not written
# through a link planted there.
mkdir -p "$work/settings"
d=$(shared settings/mostrel root)
plant "$d" mostrel.urs "$home/notes.txt"
config_home=$work/settings as qvx-eleve "$home" "$mostrel" --example
grep -q "User configuration lost" <<<"$out" || fail "mostrel did not say its configuration was lost: $out"
unchanged "$home/notes.txt" 'mes notes'

# The folder's owner may put links in it (the kernel follows those), but a file
# the user could not open for writing is not replaced through one.
printf 'lu\n' > "$home/lu.qvf"
chown qvx-eleve: "$home/lu.qvf"
chmod 444 "$home/lu.qvf"
d=$(shared classe qvx-autre)
plant "$d" exemple.qvf "$home/lu.qvf"
as qvx-eleve "$d" "$quelvix" --exemple
[ "$status" -eq 1 ] || fail "quelvix --exemple through the owner's link to a read-only file: status $status"
unchanged "$home/lu.qvf" 'lu'

# A link the user made is theirs: the save goes through it.
printf 'ancienne\n' > "$home/figure.qvf"
chown qvx-eleve: "$home/figure.qvf"
d=$(shared propre root)
plant "$d" exemple.qvf "$home/figure.qvf" qvx-eleve
as qvx-eleve "$d" "$quelvix" --exemple
[ "$status" -eq 0 ] || fail "quelvix --exemple through the user's own link: status $status: $out"
grep -q "Objet libre P" "$home/figure.qvf" 2>/dev/null || fail "the user's own link was not followed"
[ -L "$d/exemple.qvf" ] || fail "the user's own link was replaced"

[ "$failures" -eq 0 ]
