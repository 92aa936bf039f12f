#!/usr/bin/env bash
# Installs the Debian packages a task needs, when any is missing:
# apt-get as root, sudo otherwise; when neither is possible, says which to install.
# The package names are those of Debian 12 (bookworm).
#
#   scripts/deps.sh play          what building and playing the game needs
#   scripts/deps.sh test          that, and what the tests, the Java host test,
#                                 the benchmarks and the fuzzer need (the default)
#   scripts/deps.sh --check test  installs nothing; exits 0 when all are there
set -euo pipefail

PLAY=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libpixman-1-dev zlib1g-dev
  libjansson-dev libcairo2-dev libmp3lame-dev fonts-dejavu-core
)
TEST=(
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  clang libclang-rt-14-dev
  xvfb libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libgles2 libxtst-dev
)

check=false
if [ "${1:-}" = "--check" ]; then
  check=true
  shift
fi
case "${1:-test}" in
  play) PACKAGES=("${PLAY[@]}") ;;
  test) PACKAGES=("${PLAY[@]}" "${TEST[@]}") ;;
  *) echo "usage: scripts/deps.sh [--check] [play|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
$check && exit 1

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO=(sudo)
else
  echo "error: these Debian packages are missing and I cannot install them (not root, no sudo):" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
