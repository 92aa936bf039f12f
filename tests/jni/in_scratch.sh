#!/bin/sh
# Runs a command with every @SCRATCH@ in its arguments replaced by a new
# folder of its own, removed again afterwards, whatever the command did.
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/clinic-jni.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT INT TERM
for arg do
  shift
  case $arg in
    *@SCRATCH@*) arg=$(printf '%s' "$arg" | sed "s|@SCRATCH@|$scratch|g") ;;
  esac
  set -- "$@" "$arg"
done
"$@"
