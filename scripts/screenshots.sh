#!/usr/bin/env bash
# Takes the README's pictures again: the walk of the chain test (sign-in,
# 产品, the first product with a material put on it) against the sample
# service, on a real X server (Xvfb), keeping the main window, the product
# library and the product page as PNGs in docs/.
#   scripts/screenshots.sh
# It builds in build-run/ like scripts/run.sh (BUILD_DIR and BUILD_TYPE to
# change it: BUILD_DIR=build BUILD_TYPE=Check takes the tests' build).
set -euo pipefail
cd "$(dirname "$0")/.."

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
if ! VOMIX_SCREENSHOTS="$SHOTS" QT_QPA_PLATFORM=xcb \
     xvfb-run -a -s "-screen 0 1920x1080x24" "$BUILD_DIR/bin/tst_samplechain"; then
  echo "screenshots.sh: the walk failed; docs/ is left as it was." >&2
  exit 1
fi
mkdir -p docs
for name in main-window product-library product-page; do
  cp "$SHOTS/$name.png" "docs/$name.png"
done
ls -l docs/*.png
