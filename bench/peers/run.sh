#!/usr/bin/env bash
# Measures the programs side by side with the ones a teacher would use instead:
# Kig (geometry), xfig and fig2dev (drawings and their LaTeX), muparser
# (expressions). Installs those peers from Debian (only here: the build, the
# tests and CI never need them), builds the programs in Release and runs
# bench/peers/measure.py, which prints each goal's figures with the load.
#
#   bash bench/peers/run.sh [tex] [idle] [drag] [dragkinds] [start] [engine] [texgrowth] [draggrowth]
#                           [--runs N] [--objects 250 1000] [--family F] [--summary FILE] [--callgrind]
# BENCH_SEED, when set, draws the random inputs (bench/goals.sh sets it).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/env.sh"

peers=(kig xfig fig2dev libmuparser-dev xvfb xauth xdotool valgrind time)
missing=()
for p in "${peers[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "peers: installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j "$jobs" --target mostrel quelvix \
    bench_mostrel_peer_pictures bench_kormila_muparser bench_pc bench_vantrel bench_quelvix
exec python3 "$here/measure.py" "$@"
