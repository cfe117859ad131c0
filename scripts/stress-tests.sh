#!/usr/bin/env bash
# Runs the whole test suite N times in a row, each run with ctest -j$(nproc),
# while a second copy of the suite runs beside it over and over to load the
# machine, and prints each run's failures. Not part of scripts/test.sh.
#   scripts/stress-tests.sh N [ctest arguments...]
#   taskset -c 0,1 scripts/stress-tests.sh 5     # the same on two cores
#   BUILD_TYPE=RelWithDebInfo scripts/stress-tests.sh 5   # the faster build
# The sanitizers of the Check build (the default) slow the code enough to
# hide some races; the RelWithDebInfo build (g++) shows them. Check builds
# in build/ as scripts/test.sh does, RelWithDebInfo in build-rel/
# (BUILD_DIR to change either); the logs of every run stay in <build>/stress/.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${1:-}
if ! [[ "$RUNS" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/stress-tests.sh N [ctest arguments...]" >&2
  exit 2
fi
shift

BUILD_TYPE=${BUILD_TYPE:-Check}
case "$BUILD_TYPE" in
  Check) BUILD_DIR=${BUILD_DIR:-build} ;;
  RelWithDebInfo) BUILD_DIR=${BUILD_DIR:-build-rel} ;;
  *) echo "stress-tests.sh: BUILD_TYPE is Check or RelWithDebInfo" >&2; exit 2 ;;
esac
JOBS=$(nproc) # the cores this script may use, taskset included
scripts/configure.sh "$BUILD_DIR" "$BUILD_TYPE"
cmake --build "$BUILD_DIR" -j "$JOBS"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

BUILD=$(cd "$BUILD_DIR" && pwd)
LOGS="$BUILD/stress"
rm -rf "$LOGS"
mkdir -p "$LOGS/load"

# The second copy reads the same test list from a folder of its own, so the
# two ctest runs never write each other's Testing/ files.
(cd "$BUILD" && find . -path ./stress -prune -o -name CTestTestfile.cmake -print) |
  while read -r file; do
    mkdir -p "$LOGS/load/$(dirname "$file")"
    cp "$BUILD/$file" "$LOGS/load/$file"
  done

set -m # the load runs in a process group of its own, ended as a whole
(
  cd "$LOGS/load"
  # what a killed test leaves behind stays here, not in the system's /tmp
  export TMPDIR="$LOGS/load/tmp"
  mkdir -p "$TMPDIR"
  while :; do
    ctest -j "$JOBS" -Q >/dev/null 2>&1 || true
  done
) &
LOAD_PID=$!
stop_load() {
  kill -- "-$LOAD_PID" 2>/dev/null || true
  wait "$LOAD_PID" 2>/dev/null || true
}
trap stop_load EXIT
trap 'exit 130' INT TERM
set +m

echo "stress: $RUNS runs of the suite with ctest -j$JOBS, a second copy running beside it"
FAILED_RUNS=0
FAILURES=0
START=$SECONDS
for run in $(seq 1 "$RUNS"); do
  LOG="$LOGS/run-$run.log"
  BEGIN=$SECONDS
  STATUS=0
  (cd "$BUILD" && ctest --output-on-failure -j "$JOBS" "$@") >"$LOG" 2>&1 || STATUS=$?
  TOOK=$((SECONDS - BEGIN))
  FAILED=$(sed -n '/^The following tests FAILED:/,$p' "$LOG" | grep -E '^[[:space:]]+[0-9]+ - ' || true)
  COUNT=$(printf '%s' "$FAILED" | grep -c . || true)
  SUMMARY=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$LOG" | tail -n 1 || true)
  if [ "$STATUS" -ne 0 ] || [ "$COUNT" -ne 0 ]; then
    FAILED_RUNS=$((FAILED_RUNS + 1))
    FAILURES=$((FAILURES + COUNT))
    echo "run $run: FAILED in ${TOOK}s: ${SUMMARY:-ctest exit $STATUS} (log: $LOG)"
    [ -n "$FAILED" ] && printf '%s\n' "$FAILED"
  else
    echo "run $run: passed in ${TOOK}s: $SUMMARY"
  fi
done
echo "stress: $RUNS runs, $FAILED_RUNS failed, $FAILURES failing tests, $((SECONDS - START))s"
[ "$FAILED_RUNS" -eq 0 ]
