#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
#   scripts/run.sh [program arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

if [ ! -x "$BUILD_DIR/bin/Vomix" ]; then
  echo "The program Vomix is not built yet; the libraries and tests are." >&2
  exit 1
fi
exec "$BUILD_DIR/bin/Vomix" "$@"
