#!/usr/bin/env bash
# Configures once and builds incrementally.
#   scripts/build.sh                          -> build/ (RelWithDebInfo, or $BUILD_TYPE)
#   scripts/build.sh DIR [cmake options...]   -> DIR/, configured once with those options
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
BUILD_DIR="${1:-build}"
shift $(( $# > 0 ? 1 : 0 ))
source scripts/compiler-cache.sh
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "${LAUNCHER[@]}" "$@"
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
