#!/usr/bin/env bash
# Configures once and builds incrementally.
#   scripts/build.sh                          -> build/ (RelWithDebInfo, or $BUILD_TYPE)
#   scripts/build.sh DIR [cmake options...]   -> DIR/, configured once with those options
# MORVANE_CMAKE_ARGS adds options (split on spaces) to the first configure of any folder.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
BUILD_DIR="${1:-build}"
shift $(( $# > 0 ? 1 : 0 ))
source scripts/compiler-cache.sh
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  read -ra EXTRA <<< "${MORVANE_CMAKE_ARGS:-}"
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "${LAUNCHER[@]}" "$@" "${EXTRA[@]}"
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
