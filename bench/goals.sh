#!/usr/bin/env bash
# Every speed goal in one run: the peers installed and the programs built in
# Release (bench/peers/run.sh), then each measurement, ours and the peer's in
# interleaved rounds, each ratio the median of its rounds with its spread and
# the machine's load before and after, and at the end a table of every figure
# against its bound, also written to the file given (by default
# build/release/bench-goals.md).
#
#   bash bench/goals.sh [--runs N] [--seed N] [--summary FILE] [measure.py options...]
#
# The random inputs (the expressions, the formulas' order and numbers, the
# dragged figures' kinds and places) are drawn afresh each run from a seed,
# printed first: --seed N replays a run's inputs.
#
# Goals and bounds (ours / peer):
#   stored expressions, both shapes, walking input   <= 1.0 x muparser
#   prepared programs, 190 x 5-15 operations         <= 1.0 x muparser
#   each operation kind alone, chains of 8           <= 1.0 x muparser's same chain
#     (user function calls and sequence terms against their arithmetic written out)
#   each formula kind alone, 100 displays            <= 2.0 x the same glyph runs
#   frame render                                     <= 1.2 x the plain loop
#   sixty presented frames                           <= 1.2 x the loop plus a copy
#   formula drawing                                  <= 2.0 x the same glyph runs
#   VGA write-mode-2 fill                            <= 2.0 x the tight byte loop
#   drag step, random 250-object figure              <= 0.5 x Kig's CPU; 1,000 measured
#   drag step, each construction family alone        <= 0.5 x Kig's CPU where Kig has it
#   start to painted: QUELVIX / Kig                  <= 0.25
#   start to painted: MOSTREL, 10,000 items / xfig   <= 0.15
#   mostrel -T 10,000 items / fig2dev CPU            <= 0.7 circles, <= 0.3 lines, <= 1.0 one
#   idle, settled                                    < 2 ms/s and no wake-up a second
#   -T growth 1,000 to 1,000,000 items               close to linear
#   drag step growth 250 to 4,000 objects            no faster than the objects moving
# A measurement is only worth its load: take it with the 1-minute load below 2.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
runs=7
span=5
seed=""
summary="$here/../build/release/bench-goals.md"
rest=()
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs=$2; shift 2 ;;
        --span) span=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --summary) summary=$2; shift 2 ;;
        *) rest+=("$1"); shift ;;
    esac
done
if [ -z "$seed" ]; then
    seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
fi
export BENCH_SEED=$seed
echo "goals: $(date -u '+%F %T UTC'), $(uptime | sed 's/.*load/load/')"
echo "goals: seed $seed (replay with: bash bench/goals.sh --seed $seed)"
bash "$here/peers/run.sh" engine drag dragkinds start tex idle texgrowth draggrowth \
    --family random --runs "$runs" --span "$span" --summary "$summary" ${rest[@]+"${rest[@]}"}
echo "goals: done $(date -u '+%F %T UTC'), $(uptime | sed 's/.*load/load/'); seed $seed; table in $summary"
