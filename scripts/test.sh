#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
#   scripts/test.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# an include that points up a layer, a wait without a bound, money kept
# inexactly or a file chooser filter that lists nothing is named here,
# before a long build
scripts/check-layers.sh
scripts/check-waits.sh
scripts/check-money.sh
scripts/check-filters.sh

BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
scripts/configure.sh "$BUILD_DIR" "${BUILD_TYPE:-Check}"
cmake --build "$BUILD_DIR" -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
# The Check build runs under AddressSanitizer and UndefinedBehaviorSanitizer:
# the first fault ends the test. Leak reports wait for suppressions of their own.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$BUILD_DIR"
# a test passes the first time or it fails: nothing is run again
# Tests spend much of their time waiting on the fake peers and on child
# programs, so twice as many as cores keep the cores busy; that is the load
# scripts/stress-tests.sh proves the suite holds.
ctest --output-on-failure -j "${TEST_JOBS:-$((2 * JOBS))}" "$@"
