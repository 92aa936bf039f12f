#!/usr/bin/env bash
# A bounded slice of the monkey: four seeds, two at a time, each for at most
# EVENTS events or SECONDS of wall time, whichever comes first; two of them
# draw every frame, so the renderer sees every state the monkey reaches. Prints each
# run's figures; fails when any run reports a fault (its seed and event, and
# the command that replays it, are in its output).
#   tools/monkey-slice.sh BUILD_DIR [EVENTS] [SECONDS]
# CI runs it on the sanitizer build. The long run, by hand:
#   build/tools/clinic-monkey --seed 20261223 --events 1000000
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: tools/monkey-slice.sh BUILD_DIR [EVENTS] [SECONDS]}"
events="${2:-25000}"
seconds="${3:-120}"
monkey="$build/tools/clinic-monkey"
[ -x "$monkey" ] || { echo "monkey-slice: no $monkey (build it first)" >&2; exit 2; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
start=$(date +%s)
printf '%s\n' 101:--draw-every-frame 202: 303:--draw-every-frame 404: | xargs -P 2 -I{} sh -c \
  'seed=${5%%:*}; draw=${5#*:}; "$0" --seed "$seed" $draw --events "$1" --seconds "$2" --resources "$3" \
     > "$4/$seed.out" 2>&1; echo "exit $?" >> "$4/$seed.out"' \
  "$monkey" "$events" "$seconds" "$build/resources" "$out" {}
status=0
for f in "$out"/*.out; do
  cat "$f"
  grep -q '^exit 0$' "$f" || status=1
done
echo "monkey slice: $(( $(date +%s) - start )) s wall"
exit $status
