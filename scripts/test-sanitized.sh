#!/usr/bin/env bash
# Builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test there headless. Extra arguments go to ctest. Lightly optimised (-O1) to keep it quick.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
# The benchmarks are left out: nothing here runs them. Line tables (-g1, the build's own default)
# are all a sanitizer's report needs to name file and line. MORVANE_ASAN_FLAGS replaces the
# optimisation level of the first configure. The tests'
# own code is compiled unoptimised, which halves its compile time under the sanitizers and checks
# every access it makes; the books they drive stay at -O1. The program and app_tests are linked
# with link-time optimisation, where a type defined twice in two folders fails the link
# (MORVANE_ODR_CHECK): per-folder test binaries cannot see such a pair.
BUILD_TYPE=Debug scripts/build.sh build-asan -DMORVANE_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="${MORVANE_ASAN_FLAGS:--O1}" \
  -DMORVANE_TEST_COMPILE_OPTIONS="${MORVANE_ASAN_TEST_FLAGS:--O0}" -DMORVANE_BENCH=OFF -DMORVANE_ODR_CHECK=ON
export QT_QPA_PLATFORM=offscreen
# Leak checking stays on: the tests, Qt offscreen included, end without leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd build-asan
# A test to a core. More at once finish no sooner (on two cores, four at once took the sanitized
# stage from 293 s to 348 s) and stretch every test towards its timeout, the long ones most.
ctest --output-on-failure --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"
