#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh
# The vocabulary check reads only the sources: it fails in seconds, before the build.
scripts/check-vocabulary.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
# The tests wait on the disk and on timers as much as they compute: four to a core finish sooner.
ctest --output-on-failure --parallel "${CTEST_PARALLEL_LEVEL:-$(( $(nproc) * 4 ))}" "$@"
