#!/usr/bin/env bash
# Builds the game (installing only what playing needs) and plays it in a window.
# Any arguments go to the runner, e.g.: ./run-game.sh --headless --script tools/scripts/level1.txt
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh play
# A player's machine has no test libraries: build the game alone. Where they
# are installed (a developer's), keep the tests in the same build folder.
testing=OFF
scripts/deps.sh --check test && testing=ON
cmake --preset default -DBUILD_TESTING="$testing" >/dev/null
cmake --build build
exec build/tools/clinic-day "$@"
