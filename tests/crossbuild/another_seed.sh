#!/bin/sh
# Runs a program as the emulator in front of it would, with the runner's
# random source seeded otherwise: a target that draws differently.
#   another_seed.sh EMULATOR RUNNER ARGS...
exec "$@" --seed 2
