#!/usr/bin/env bash
# Sets up what is missing, builds the game and runs it: in a window when a display is there,
# otherwise headless with the autopilot. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  bash scripts/install-deps.sh run window
else
  bash scripts/install-deps.sh run
fi
# The game alone: no tests or benchmarks to set up or build.
cmake --preset game >/dev/null
# Build output goes to stderr: stdout is the game's (the headless summaries).
cmake --build --preset game -j "$(nproc)" --target pocket-heist >&2
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/game/pocket-heist "$@"
else
  exec build/game/pocket-heist --headless "$@"
fi
