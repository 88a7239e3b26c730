#!/usr/bin/env bash
# Installs what is missing, builds, and starts Morvane on the default data folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh
scripts/build.sh
exec build/src/app/morvane "$@"
