#!/usr/bin/env bash
# Builds the fuzzers with clang in build-fuzz/ and runs each for SECONDS
# (default 60) on a scratch copy of its seed corpus, so the committed corpora
# never grow. Exits non-zero when a fuzzer finds a crash, a sanitizer report
# or a broken promise; the input that did it is kept in build-fuzz/findings/.
#   fuzz/run.sh [SECONDS] [bridge|script|settings|png|png-check ...]   (default: all five)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in '' | *[!0-9]*) echo "usage: fuzz/run.sh [SECONDS] [bridge|script|settings|png|png-check ...]" >&2; exit 2 ;; esac
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bridge script settings png png-check)
for t in "${targets[@]}"; do
  case "$t" in bridge | script | settings | png | png-check) ;; *) echo "fuzz/run.sh: no fuzzer '$t'" >&2; exit 2 ;; esac
done

scripts/deps.sh
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLINIC_FUZZ=ON \
  -DBUILD_TESTING=ON >/dev/null
binaries=("${targets[@]/%/_fuzzer}")
cmake --build "$build" --target "${binaries[@]//-/_}"

findings="$build/findings"
mkdir -p "$findings"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

for t in "${targets[@]}"; do
  case "$t" in
    bridge) corpus=fuzz/corpus; extra=(-dict=fuzz/bridge.dict -max_len=4096) ;;
    script) corpus=fuzz/script-corpus; extra=(-dict=fuzz/script.dict -max_len=8192) ;;
    settings) corpus=fuzz/settings-corpus; extra=(-dict=fuzz/settings.dict -max_len=4096) ;;
    # Seeds from fuzz/make-png-corpus.py: small pack pictures, damaged by hand.
    png | png-check) corpus=fuzz/png-corpus; extra=(-dict=fuzz/png.dict -max_len=4096) ;;
  esac
  mkdir -p "$scratch/$t"
  cp "$corpus"/* "$scratch/$t/"
  # The game writes a line on stderr for every text that is not JSON and every
  # damaged store; close_fd_mask=2 silences its stderr while libFuzzer's report
  # and the sanitizers' still reach ours.
  set +e
  "$build/fuzz/${t//-/_}_fuzzer" "$scratch/$t" "${extra[@]}" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$findings/$t-" \
    2>&1 | tee "$build/fuzz-$t.log" | grep -v -e '^#[0-9]*.*\(NEW\|REDUCE\|pulse\)' -e '^"' -e 'Recommended dictionary'
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    echo "$t fuzzer: failed (exit $status); see $findings/ and $build/fuzz-$t.log" >&2
    exit "$status"
  fi
  echo "$t fuzzer: no fault in $seconds s"
done
