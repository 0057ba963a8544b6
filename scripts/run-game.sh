#!/usr/bin/env bash
# Opens the window when a display is there; otherwise runs the headless game.
set -euo pipefail
BUILD=${1:-build}
shift || true
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD/reelport" "$@"
fi
echo "No display found: running the headless game instead (reelport --headless)."
exec "$BUILD/reelport" --headless --accept-privacy --seconds 10 "$@"
