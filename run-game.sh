#!/usr/bin/env bash
# Builds the game (installing what it needs) and plays it in a window.
# Any arguments go to the runner, e.g.: ./run-game.sh --headless --script tools/scripts/level1.txt
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build build
exec build/tools/clinic-day "$@"
