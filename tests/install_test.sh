#!/usr/bin/env bash
# Installs the build under a fresh prefix (with a blank in its name), moves the
# installation elsewhere, and runs both installed programs headless on their
# examples from an empty folder with a home of their own: they find all they
# need in the installation, write only the user's files in the folder and keep
# their settings in the home's settings folder. The desktop entries name the
# installed programs and the MIME types of figures and pictures are known.
# Usage: install_test.sh <build folder>
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

prefix="$work/Mes programmes"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    fail "cmake --install failed"
    exit 1
}

# What the entries say: the programs' installed paths, quoted for the blank.
grep -qx "Exec=\"$prefix/bin/quelvix\" %f" "$prefix/share/applications/quelvix.desktop" ||
    fail "quelvix.desktop: $(grep Exec "$prefix/share/applications/quelvix.desktop")"
grep -qx "Exec=\"$prefix/bin/mostrel\" %F" "$prefix/share/applications/mostrel.desktop" ||
    fail "mostrel.desktop: $(grep Exec "$prefix/share/applications/mostrel.desktop")"
grep -qx 'MimeType=application/x-quelvix-figure;' "$prefix/share/applications/quelvix.desktop" ||
    fail "quelvix.desktop has no figure type"
grep -qx 'MimeType=application/x-mostrel-picture;' "$prefix/share/applications/mostrel.desktop" ||
    fail "mostrel.desktop has no picture type"
[ -s "$prefix/share/pixmaps/quelvix.xpm" ] || fail "no icon"
if command -v update-mime-database >/dev/null; then
    grep -q 'application/x-quelvix-figure:\*\.qvf' "$prefix/share/mime/globs2" ||
        fail "the figure type is not in the MIME database"
    grep -q 'application/x-mostrel-picture:\*\.mzl' "$prefix/share/mime/globs2" ||
        fail "the picture type is not in the MIME database"
fi

# The installation moved whole still runs: it names nothing outside itself.
moved="$work/ailleurs/opt"
mkdir -p "$work/ailleurs"
mv "$prefix" "$moved"
for f in "$moved"/bin/* "$moved"/lib/quelvix/*; do
    readelf -d "$f" | grep -E 'R(UN)?PATH' | grep -v '\$ORIGIN' && fail "$f has a run path outside itself"
    ldd "$f" | grep -e "$build" -e 'not found' && fail "$f reaches outside the installation"
done

home="$work/home"
empty="$work/vide"
mkdir -p "$home" "$empty" "$work/rt"
chmod 700 "$work/rt"
run() {
    (cd "$empty" && env -u LD_LIBRARY_PATH -u XDG_CONFIG_HOME -u XDG_STATE_HOME \
        HOME="$home" XDG_RUNTIME_DIR="$work/rt" HOST_DISPLAY=headless LC_ALL=C.UTF-8 \
        timeout 600 "$@")
}
run "$moved/bin/quelvix" --exemple >"$work/quelvix.out" 2>&1 || fail "quelvix: $(cat "$work/quelvix.out")"
run "$moved/bin/mostrel" --example >"$work/mostrel.out" 2>&1 || fail "mostrel: $(cat "$work/mostrel.out")"
out=$(run "$moved/bin/mostrel" -T example) || fail "mostrel -T: $out"
[ "$out" = OK ] || fail "mostrel -T printed '$out'"
grep -q 'Objet libre P' "$empty/exemple.qvf" 2>/dev/null || fail "no example figure"
[ "$(ls -A "$empty" | tr '\n' ' ')" = "example.mzl example.tex exemple.qvf mostrel.png quelvix.png " ] ||
    fail "the folder holds: $(ls -A "$empty" | tr '\n' ' ')"
[ -s "$home/.config/mostrel/mostrel.urs" ] || fail "MOSTREL kept no settings in the home"

[ "$failures" -eq 0 ]
