#!/usr/bin/env bash
# Sets up what is missing, builds a preset (dev by default) and runs every test of it.
#   scripts/test.sh [dev|asan|release]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
bash scripts/install-deps.sh
jobs="$(nproc)"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
# The browser build is the same code again: built and played once, in the dev pass.
if [ "$preset" = dev ]; then bash tests/web/run.sh; fi
