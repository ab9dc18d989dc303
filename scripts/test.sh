#!/usr/bin/env bash
# Installs what is missing, builds Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test through CTest, then builds
# Release (the build users run) and runs every test again there.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$root/scripts/setup.sh"
# GCC 12's runtime takes some blocks of the dynamic TLS of the libraries a
# window loads (Mesa) for a layout glibc no longer has, and its leak checker
# then reads past them and dies at exit, now and then, after a test that
# passed. What those libraries keep there is not ours to check.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# A print server of the tests' own, for the tests that print on a printer of
# the system; without it they skip and say why.
source "$root/scripts/cups_test_server.sh"
cups_test_server_start
trap cups_test_server_stop EXIT

# Builds one configuration and runs its tests.
run() {
    local build="$1"
    shift
    cmake -S "$root" -B "$build" -G Ninja "$@" -DWERROR=ON >/dev/null
    cmake --build "$build" -j "$jobs"
    # A virtual X display lets the tests of the real host window run too. It
    # must not reset when its last client leaves: a test that connects in that
    # moment is refused and finds no display.
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
        (cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$jobs")
    else
        (cd "$build" && ctest --output-on-failure -j "$jobs")
    fi
}

run "$root/build/debug-asan" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON
run "$root/build/release" -DCMAKE_BUILD_TYPE=Release
