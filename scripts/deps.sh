#!/usr/bin/env bash
# Installs the Debian packages a task needs, when any is missing:
# apt-get as root, sudo otherwise; when neither is possible, says which to install.
# The package names are those of Debian 12 (bookworm).
#
#   scripts/deps.sh play          what building and playing the game needs
#   scripts/deps.sh test          that, and what the tests, the Java host test,
#                                 the benchmarks and the fuzzer need (the default)
#   scripts/deps.sh cross         what building and playing needs, and the arm64
#                                 cross build with its tests under qemu-user
#                                 (adds the arm64 architecture to dpkg first)
#   scripts/deps.sh --check test  installs nothing; exits 0 when all are there
set -euo pipefail

PLAY=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libpixman-1-dev
  libjansson-dev libcairo2-dev libmp3lame-dev zlib1g-dev libdeflate-dev fonts-dejavu-core
  festival festvox-us-slt-hts
  xdg-utils
)
TEST=(
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  openjdk-17-jdk-headless
  clang libclang-rt-14-dev
  xvfb libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libgles2 libxtst-dev
  pocketsphinx pocketsphinx-en-us
)
# The arm64 cross build (the linux-arm64 preset): Debian's cross compiler,
# qemu-user to run what it builds, and the arm64 twins of the libraries the
# game and its tests link, through multiarch. libjack-dev:arm64 is named
# because apt's resolver does not find it for SDL2_mixer's FluidSynth by itself
# (the amd64 side has the same JACK).
CROSS_ARCH=arm64
CROSS=(
  g++-aarch64-linux-gnu qemu-user
  libsdl2-dev:arm64 libsdl2-image-dev:arm64 libsdl2-mixer-dev:arm64 libjack-dev:arm64
  libpixman-1-dev:arm64 libjansson-dev:arm64 libdeflate-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
)

check=false
if [ "${1:-}" = "--check" ]; then
  check=true
  shift
fi
case "${1:-test}" in
  play) PACKAGES=("${PLAY[@]}") ;;
  test) PACKAGES=("${PLAY[@]}" "${TEST[@]}") ;;
  cross) PACKAGES=("${PLAY[@]}" "${CROSS[@]}") ;;
  *) echo "usage: scripts/deps.sh [--check] [play|test|cross]" >&2; exit 2 ;;
esac
add_arch=false
if [ "${1:-test}" = cross ] && ! dpkg --print-foreign-architectures | grep -qx "$CROSS_ARCH"; then
  add_arch=true
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && ! $add_arch && exit 0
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
if $add_arch; then
  echo "Adding the $CROSS_ARCH architecture to dpkg, for the cross build's libraries"
  "${SUDO[@]}" dpkg --add-architecture "$CROSS_ARCH"
fi
# Others may be installing at the same moment: wait for the lock, never break it.
"${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
"${SUDO[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
