#!/usr/bin/env bash
# Installs what is missing, builds, starts the sample maker service on a free
# loopback port and starts Vomix against it, signed in as the sample factory
# account (or as the user and password given). Without a display the program
# runs under Xvfb. The service stops when Vomix exits.
#   scripts/run.sh [--fresh] [user password]
# It builds in build-run/ (RelWithDebInfo, BUILD_DIR to change it), apart
# from the tests' build/, so that neither rebuilds what the other built.
# Settings and data live in a private folder (VOMIX_SAMPLE_DIR, by default
# <build>/sample), so the user's own settings are never touched.
# VOMIX_SAMPLE_EDITION switches on edition flags by number, as the program
# counts them (EditionConfig::Flag), e.g. VOMIX_SAMPLE_EDITION=20,24 for the
# drive, the forum and user management; they go into the run's config.conf.
# The program's object storage is the sample service too: what it uploads
# is served back.
# What a run changes on the service's side (its records and the uploads) is
# kept in <sample dir>/service/ and read again by the next run, as the
# program keeps its own data in <sample dir>/home/; a sample library made
# again (after its maker was rebuilt) starts the service from the sample.
# --fresh starts from the sample on both sides: it removes the service's
# kept run and the program's data and settings of the sample runs first.
# The service's log, <sample dir>/service.log, goes on from run to run with
# a line for each start; a start from the sample is said on the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

FRESH=0
if [ "${1:-}" = --fresh ]; then
  FRESH=1
  shift
fi
if [ $# -ne 0 ] && [ $# -ne 2 ]; then
  echo "usage: scripts/run.sh [--fresh] [user password]" >&2
  exit 2
fi

# The entries of config.conf by flag number, in the order of
# EditionConfig::Flag: editions go into "--version switch", the others into
# "--public setup".
FLAG_ENTRIES=(
  vomix tv_version buVera_app Ostrivan Yewquin Rabtown class_price
  inner_version inner_for_nuvet_change_product_fileurl dorulin Korvan Nostrel
  Calmesse Prevala Haldrin Velquor Tarnwell Sarvine error_open Casdane
  Quenmara Pembrol Pelmo Quillane Tobrin Ardevia Telminor Idrelle Brevanth
  Tovra Olvestra Zimbrane userBindingEdition
)
PUBLIC_SWITCHES=" tv_version class_price inner_version inner_for_nuvet_change_product_fileurl error_open "
EDITION=${VOMIX_SAMPLE_EDITION:-}
EDITION_FLAGS=()
if [ -n "$EDITION" ]; then
  if ! [[ "$EDITION" =~ ^[0-9]+(,[0-9]+)*$ ]]; then
    echo "run.sh: VOMIX_SAMPLE_EDITION wants flag numbers separated by commas (e.g. 20,24), not '$EDITION'" >&2
    exit 2
  fi
  IFS=, read -r -a EDITION_FLAGS <<<"$EDITION"
  for flag in "${EDITION_FLAGS[@]}"; do
    if [ ${#flag} -gt 9 ] || [ $((10#$flag)) -ge ${#FLAG_ENTRIES[@]} ]; then
      echo "run.sh: VOMIX_SAMPLE_EDITION: there is no edition flag $flag (0 to $((${#FLAG_ENTRIES[@]} - 1)))" >&2
      exit 2
    fi
  done
fi

# Switches the flags of EDITION_FLAGS on in the edition file $1. Editions
# go above "vomix:1;", so vomix stays the edition whose custom block is read.
switch_edition_flags() {
  local file=$1 flag entry
  for flag in "${EDITION_FLAGS[@]}"; do
    entry=${FLAG_ENTRIES[$((10#$flag))]}
    [ "$entry" = vomix ] && continue
    sed -i "/^$entry:/d" "$file"
    if [[ "$PUBLIC_SWITCHES" == *" $entry "* ]]; then
      sed -i "/^--public setup\$/a $entry:1;" "$file"
    else
      sed -i "/^vomix:1;\$/i $entry:1;" "$file"
    fi
    if ! grep -q "^$entry:1;\$" "$file"; then
      echo "run.sh: could not switch on $entry in $file" >&2
      exit 1
    fi
  done
}
USER_NAME=${1:-13800000000}
PASSWORD=${2:-sample123}

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build-run}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! cmake --build "$BUILD_DIR" -j "$JOBS" --target Vomix samplemaker samplelibrary; then
  echo "run.sh: building Vomix and the sample service failed (see above)." >&2
  exit 1
fi

BIN="$BUILD_DIR/bin"
SAMPLE_DIR=$(mkdir -p "${VOMIX_SAMPLE_DIR:-$BUILD_DIR/sample}" && cd "${VOMIX_SAMPLE_DIR:-$BUILD_DIR/sample}" && pwd)
LIBRARY="$SAMPLE_DIR/library"
KEPT="$SAMPLE_DIR/service"
export VOMIX_HOME="$SAMPLE_DIR/home"
export XDG_CONFIG_HOME="$SAMPLE_DIR/config"
if [ "$FRESH" = 1 ]; then
  rm -rf -- "$KEPT" "$VOMIX_HOME" "$XDG_CONFIG_HOME"
  echo "Starting from the sample: $KEPT, $VOMIX_HOME and $XDG_CONFIG_HOME removed"
fi
mkdir -p "$VOMIX_HOME" "$XDG_CONFIG_HOME/zelkor"

# the sample library is made again whenever its maker was rebuilt
if [ ! -f "$LIBRARY/sample.json" ] || [ "$BIN/samplelibrary" -nt "$LIBRARY/sample.json" ]; then
  "$BIN/samplelibrary" "$LIBRARY"
fi
cp "$LIBRARY/config.conf" "$VOMIX_HOME/config.conf"
switch_edition_flags "$VOMIX_HOME/config.conf"
[ -n "$EDITION" ] && echo "Edition flags $EDITION switched on in $VOMIX_HOME/config.conf"

# the service announces its port on its first line; its log goes on from
# run to run, each start marked, so an earlier run's lines stay to be read
PORT_FILE="$SAMPLE_DIR/service.port"
SERVICE_LOG="$SAMPLE_DIR/service.log"
: >"$PORT_FILE"
echo "=== samplemaker started $(date '+%Y-%m-%d %H:%M:%S') (kept run: $KEPT)" >>"$SERVICE_LOG"
LOG_START=$(stat -c %s "$SERVICE_LOG")
# the port of the last run is asked for again, as the pictures the program
# keeps for its offline runs are named by their whole address; a port taken
# meanwhile gives way to any free one
LAST_PORT_FILE="$SAMPLE_DIR/service.lastport"
LAST_PORT=""
if [ -f "$LAST_PORT_FILE" ]; then
  LAST_PORT=$(sed -n 's/^\([0-9][0-9]*\)$/\1/p' "$LAST_PORT_FILE" | head -n 1)
fi
start_service() {
  "$BIN/samplemaker" --port "$1" --data "$LIBRARY" --keep "$KEPT" >"$PORT_FILE" 2>>"$SERVICE_LOG" &
  SERVICE_PID=$!
}
wait_for_port() {
  PORT=""
  for _ in $(seq 1 150); do
    PORT=$(sed -n 's/^PORT \([0-9][0-9]*\)$/\1/p' "$PORT_FILE" | head -n 1)
    [ -n "$PORT" ] && break
    if ! kill -0 "$SERVICE_PID" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
}
start_service "${LAST_PORT:-0}"
stop_service() {
  kill "$SERVICE_PID" 2>/dev/null || true
  wait "$SERVICE_PID" 2>/dev/null || true
}
trap stop_service EXIT
trap 'exit 130' INT TERM

wait_for_port
if [ -z "$PORT" ] && [ -n "$LAST_PORT" ] && ! kill -0 "$SERVICE_PID" 2>/dev/null; then
  start_service 0
  wait_for_port
fi
if [ -z "$PORT" ]; then
  echo "run.sh: the sample service did not start; see $SERVICE_LOG" >&2
  exit 1
fi
echo "$PORT" >"$LAST_PORT_FILE"
echo "Sample service on http://127.0.0.1:$PORT (log: $SERVICE_LOG)"
# a start from the sample (first, after --fresh, after a new library or a
# kept run that could not be read) is said here, not only in the log
tail -c +"$((LOG_START + 1))" "$SERVICE_LOG" | grep -F -e 'starts from the sample again' -e 'starting from the sample' || true

# Deployment addresses point at the sample service (settings store
# "zelkor"/"vomix" under the private XDG_CONFIG_HOME); the network check
# looks up a name that resolves without DNS; the service contacts come from
# the sample service too, and so does the object storage (both picture
# hosts and the endpoint).
SETTINGS="$XDG_CONFIG_HOME/zelkor/vomix.conf"
[ -f "$SETTINGS" ] || printf '[General]\n' >"$SETTINGS"
grep -q '^\[General\]$' "$SETTINGS" || sed -i '1i [General]' "$SETTINGS"
sed -i -e '/^deploy_api_host=/d' -e '/^deploy_second_server=/d' \
       -e '/^deploy_portal_host=/d' -e '/^deploy_network_check_host=/d' \
       -e '/^service_supporter_host=/d' -e '/^oss_endpoint=/d' \
       -e '/^oss_picture_host=/d' -e '/^oss_picture_host2=/d' "$SETTINGS"
sed -i "/^\[General\]\$/a deploy_api_host=127.0.0.1:$PORT\\
deploy_second_server=127.0.0.1:$PORT\\
deploy_portal_host=127.0.0.1:$PORT\\
deploy_network_check_host=localhost\\
service_supporter_host=127.0.0.1:$PORT\\
oss_endpoint=http://127.0.0.1:$PORT\\
oss_picture_host=http://127.0.0.1:$PORT\\
oss_picture_host2=http://127.0.0.1:$PORT" "$SETTINGS"

STATUS=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: Vomix runs under Xvfb."
  xvfb-run -a -s "-screen 0 1920x1080x24" "$BIN/Vomix" "$USER_NAME" "$PASSWORD" || STATUS=$?
else
  "$BIN/Vomix" "$USER_NAME" "$PASSWORD" || STATUS=$?
fi
exit "$STATUS"
