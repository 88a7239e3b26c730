#!/usr/bin/env bash
# Links the whole program with link-time optimisation, where GCC compares every type defined in
# more than one translation unit: two different types of one name (a One Definition Rule
# violation) fail the build. Per-folder test binaries cannot see such a pair; the program links
# every folder. Builds into build-odr/, unoptimised, since only the type check is wanted. The
# continuous integration run does the same check inside its sanitized build (MORVANE_ODR_CHECK).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
BUILD_DIR=build-odr
source scripts/compiler-cache.sh
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${LAUNCHER[@]}" -DMORVANE_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0" -DMORVANE_ODR_CHECK=ON
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target morvane app_tests
echo "One Definition Rule: no type is defined twice."
