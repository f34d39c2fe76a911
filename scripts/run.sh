#!/usr/bin/env bash
# Sets up, builds and starts Tillora from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec ./build/Tillora "$@"
