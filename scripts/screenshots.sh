#!/usr/bin/env bash
# Takes the README's pictures again: the walk of the chain test through
# every module (as the sample factory, in the editions that show further
# modules, and as the sample dealer) against the sample service, on a real
# X server (Xvfb) of a small laptop's 1280x720, of 1600x900 and of
# 1920x1080. At each size the walk checks that every button of a screen
# shows whole; docs/ keeps one PNG per module screen of the 1280x720 walk
# (the 1920x1080 ones are left in SHOTS_LARGE when that names a folder).
#   scripts/screenshots.sh
# It builds in build-run/ like scripts/run.sh (BUILD_DIR and BUILD_TYPE to
# change it: BUILD_DIR=build BUILD_TYPE=Check takes the tests' build).
set -euo pipefail
cd "$(dirname "$0")/.."

# The pictures docs/ keeps, by the names the chain test's shoot() gives them
# (tests/tools/tst_samplechain.cpp); the README's table shows them.
PICTURES=(
  main-window product-library product-page room-library matching-window
  albums album-page cases company company-container presentation-page tvshow
  grid-designer door-window-designer order-centre dealers dealer-activity
  settings cloud-drive forum user-control music-library dealer-main-window
)

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build-run}
JOBS=${JOBS:-$(nproc)}
scripts/configure.sh "$BUILD_DIR" "${BUILD_TYPE:-RelWithDebInfo}"
if ! cmake --build "$BUILD_DIR" -j "$JOBS" --target tst_samplechain samplemaker; then
  echo "screenshots.sh: building the chain test failed (see above)." >&2
  exit 1
fi

# as scripts/test.sh runs the sanitizer build
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=0}
SHOTS=$(mktemp -d)
trap 'rm -rf "$SHOTS"' EXIT
# the chain test makes its own settings and data folders; on the X server
# the windows are drawn as a user sees them
for size in 1280x720 1600x900 1920x1080; do
  if ! VOMIX_SCREENSHOTS="$SHOTS/$size" QT_QPA_PLATFORM=xcb \
       xvfb-run -a -s "-screen 0 ${size}x24" "$BUILD_DIR/bin/tst_samplechain"; then
    echo "screenshots.sh: the walk at $size failed; docs/ is left as it was." >&2
    exit 1
  fi
  for name in "${PICTURES[@]}"; do
    if [ ! -f "$SHOTS/$size/$name.png" ]; then
      echo "screenshots.sh: the walk at $size took no picture $name; docs/ is left as it was." >&2
      exit 1
    fi
  done
done
if [ -n "${SHOTS_LARGE:-}" ]; then
  mkdir -p "$SHOTS_LARGE"
  cp "$SHOTS"/1920x1080/*.png "$SHOTS_LARGE"/
fi
mkdir -p docs
for name in "${PICTURES[@]}"; do
  cp "$SHOTS/1280x720/$name.png" "docs/$name.png"
done
ls -l docs/*.png
