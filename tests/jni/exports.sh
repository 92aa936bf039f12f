#!/bin/sh
# The game library shows a VM its JNI doors and nothing else: the dynamic
# symbols it defines are exactly these, and the EXTRA ones named (SDL_main,
# where the library was built with SDL and plays the game itself).
#   exports.sh NM LIBRARY [EXTRA...]
set -eu
nm_tool=$1
library=$2
shift 2
doors='JNI_OnLoad
JNI_OnUnload
Java_com_moravu_Velloric_AndroidNDKHelper_CPPNativeCallHandler
Java_com_moravu_Velloric_AndroidNDKHelper_nativeOnPause
Java_com_moravu_Velloric_AndroidNDKHelper_nativeOnResume
Java_com_moravu_Velloric_AndroidNDKHelper_nativeStart
Java_com_moravu_Velloric_AndroidNDKHelper_nativeStepFrame
Java_com_moravu_Velloric_AndroidNDKHelper_nativeStop'
expected=$( (printf '%s\n' "$doors"; for extra in "$@"; do printf '%s\n' "$extra"; done) | LC_ALL=C sort)
listing=$("$nm_tool" -D --defined-only "$library")
echo "$listing"
names=$(echo "$listing" | awk '{ print $NF }' | LC_ALL=C sort)
if [ "$names" = "$expected" ]; then
  echo "ok   only the JNI doors are exported${1:+, and $*}"
else
  echo "FAIL the exported symbols differ from the JNI doors:"
  printf '%s\n' "$names" > "${TMPDIR:-/tmp}/.clinic-exports.$$"
  printf '%s\n' "$expected" | diff - "${TMPDIR:-/tmp}/.clinic-exports.$$" || true
  rm -f "${TMPDIR:-/tmp}/.clinic-exports.$$"
  exit 1
fi
