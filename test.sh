#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh
# The vocabulary check reads only the sources: it fails in seconds, before the build.
scripts/check-vocabulary.sh
scripts/build.sh
# Every header compiles on its own, so none leans on what its includer happened to include.
cmake --build build --parallel "$(nproc)" --target check_headers
export QT_QPA_PLATFORM=offscreen
cd build
# A test to a core. More at once finish no sooner (on two cores, four at once took the sanitized
# stage from 293 s to 348 s) and stretch every test towards its timeout, the long ones most.
ctest --output-on-failure --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"
