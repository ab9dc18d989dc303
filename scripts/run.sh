#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs the program on its built-in example:
# QUELVIX, or MOSTREL with the argument "mostrel".
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j "$jobs"
cd "$root/build/release"
if [ "${1:-}" = mostrel ]; then
    shift
    cd mostrel
    exec ./mostrel --example "$@"
fi
cd quelvix
exec ./quelvix --exemple "$@"
