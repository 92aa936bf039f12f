#!/usr/bin/env bash
# Runs a command on a display of its own: a fresh Xvfb on a display number no
# other run holds (Xvfb picks it and says which), stopped when the command
# ends. Its OpenGL is Mesa's software rasteriser (llvmpipe), so the GPU
# renderer is really exercised on a machine without a GPU. Two suites at
# once each get their own display.
#
#   tests/window/with-display.sh COMMAND [ARGS...]
#
# Exits 77 (skipped) when Xvfb is not installed: scripts/deps.sh test installs it.
set -euo pipefail
# A listing of a test program's cases needs no display (ctest asks for one at build time).
for arg in "$@"; do
  if [ "$arg" = --gtest_list_tests ]; then exec "$@"; fi
done
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: no Xvfb here (scripts/deps.sh test installs xvfb and Mesa's OpenGL)"
  exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/clinic-display-XXXXXX")
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
server=$!
stop() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop EXIT
for _ in $(seq 200); do
  [ -s "$scratch/display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "error: Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$scratch/display" ]; then
  echo "error: Xvfb named no display within 10 s" >&2
  exit 1
fi
DISPLAY=":$(head -n1 "$scratch/display")"
export DISPLAY
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
# No sound card is needed; libdbus keeps its own to the end (tools/lsan-window.supp).
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/tools/lsan-window.supp}"
# Under the sanitizers: their record of each thread's dynamic TLS (taken
# from __tls_get_addr) can hold a stale block once a GL library with
# thread-local data has been let go of and the device made again, and the
# leak checker's walk of it at exit then crashes instead of reporting; the
# threads' stacks and static TLS are still searched.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
"$@"
