#!/usr/bin/env bash
# Sets up what is missing, builds a preset (dev by default) and runs every test of it.
#   scripts/test.sh [dev|asan|release]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
groups=(test)
# The release preset builds the benchmarks; the dev pass also builds and plays the browser build.
if [ "$preset" = release ]; then groups+=(bench); fi
if [ "$preset" = dev ]; then groups+=(web); fi
bash scripts/install-deps.sh "${groups[@]}"
export HEIST_DEPS_CHECKED="${HEIST_DEPS_CHECKED:-} ${groups[*]}"
jobs="$(nproc)"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
# The browser build is the same code again: built and played once, in the dev pass.
if [ "$preset" = dev ]; then bash tests/web/run.sh; fi
