#!/usr/bin/env bash
# Sets up what is missing, builds the game and runs it: in a window when a display is there,
# otherwise headless with the autopilot. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
# Build output goes to stderr: stdout is the game's (the headless summaries).
cmake --build --preset release -j "$(nproc)" --target pocket-heist >&2
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/pocket-heist "$@"
else
  exec build/release/pocket-heist --headless "$@"
fi
