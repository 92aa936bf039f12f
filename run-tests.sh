#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs every test.
#   ./run-tests.sh              normal build in build/
#   ./run-tests.sh asan         the same tests under AddressSanitizer + UBSan in build-asan/
#   ./run-tests.sh linux-arm64  the game cross-built for arm64 in build-linux-arm64/, its unit
#                               tests under qemu-user, and every committed replay
#                               played on both processors and compared (needs build/ too)
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-default}"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
if [ "$preset" = linux-arm64 ]; then
  scripts/deps.sh cross
  # The pack generator and the runner it compares with are this machine's.
  if [ ! -f build/CMakeCache.txt ]; then
    cmake --preset default -DCLINIC_WERROR="$werror" -DBUILD_TESTING=OFF >/dev/null
  fi
  cmake --build --preset default --target respack clinic-day
else
  scripts/deps.sh test
fi
cmake --preset "$preset" -DCLINIC_WERROR="$werror" -DBUILD_TESTING=ON >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
