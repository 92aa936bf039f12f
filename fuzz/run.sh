#!/usr/bin/env bash
# Builds the bridge fuzzer with clang in build-fuzz/ and runs it for SECONDS
# (default 60) on a scratch copy of the seed corpus, so the committed corpus
# never grows. Exits non-zero when the fuzzer finds a crash, a sanitizer
# report or a broken promise; the input that did it is kept in
# build-fuzz/findings/.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in '' | *[!0-9]*) echo "usage: fuzz/run.sh [SECONDS]" >&2; exit 2 ;; esac

scripts/deps.sh
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLINIC_FUZZ=ON \
  -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" --target bridge_fuzzer

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp fuzz/corpus/* "$scratch/"
findings="$build/findings"
mkdir -p "$findings"

# The bridge writes a line on stderr for every text that is not JSON;
# close_fd_mask=2 silences the game's own stderr while libFuzzer's report
# and the sanitizers' still reach ours.
set +e
"$build/fuzz/bridge_fuzzer" "$scratch" -dict=fuzz/bridge.dict -max_total_time="$seconds" -max_len=4096 \
  -timeout=10 -rss_limit_mb=2048 -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$findings/" \
  2>&1 | tee "$build/fuzz.log" | grep -v -e '^#[0-9]*.*\(NEW\|REDUCE\|pulse\)' -e '^"' -e 'Recommended dictionary'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "bridge fuzzer: failed (exit $status); see $findings/ and $build/fuzz.log" >&2
  exit "$status"
fi
echo "bridge fuzzer: no fault in $seconds s"
