#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs every test.
#   ./run-tests.sh          normal build in build/
#   ./run-tests.sh asan     the same tests under AddressSanitizer + UBSan in build-asan/
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-default}"
scripts/deps.sh test
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake --preset "$preset" -DCLINIC_WERROR="$werror" -DBUILD_TESTING=ON >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
