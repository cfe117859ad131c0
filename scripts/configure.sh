#!/usr/bin/env bash
# Configures a build folder for a build type, with that type's compiler.
#   scripts/configure.sh <build folder> <build type>
# The Check build (sanitizers, what the tests run) compiles with clang: the
# same sources build in a third of g++'s time there. Other build types keep
# g++. VOMIX_CXX names another compiler for either.
# A folder configured earlier with another compiler starts again from an
# empty cache: CMake would drop the build type along with its cache itself.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: scripts/configure.sh <build folder> <build type>" >&2
  exit 2
fi
BUILD_DIR=$1
BUILD_TYPE=$2
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)

if [ -n "${VOMIX_CXX:-}" ]; then
  CXX_COMPILER=$VOMIX_CXX
elif [ "$BUILD_TYPE" = Check ]; then
  CXX_COMPILER=clang++
else
  CXX_COMPILER=g++
fi
WANTED=$(command -v "$CXX_COMPILER" || true)
if [ -z "$WANTED" ]; then
  echo "configure.sh: no compiler $CXX_COMPILER (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

CACHE="$BUILD_DIR/CMakeCache.txt"
if [ -f "$CACHE" ]; then
  CACHED=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$CACHE")
  if [ -z "$CACHED" ] || [ "$(readlink -f "$CACHED")" != "$(readlink -f "$WANTED")" ]; then
    echo "configure.sh: $BUILD_DIR was configured with ${CACHED:-another compiler}; starting it again with $WANTED"
    rm -rf "$CACHE" "$BUILD_DIR/CMakeFiles"
  fi
fi

cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DCMAKE_CXX_COMPILER="$WANTED" >/dev/null
