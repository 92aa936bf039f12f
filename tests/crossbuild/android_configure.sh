#!/bin/sh
# Configures the Android preset against a stand-in NDK in a folder of its
# own: the configure step must pass without SDL, the desktop runner, the
# desktop host or a pack generator of its own, and must plan the game
# library and the pack.   android_configure.sh SOURCE_DIR NATIVE_RESPACK
set -eu
source_dir=$1
respack=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/clinic-android.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$scratch"' EXIT INT TERM
mkdir -p "$scratch/ndk/build/cmake" "$scratch/ndk/sysroot/lib/cmake/jansson"
cp "$source_dir/tests/crossbuild/android.toolchain.cmake" "$scratch/ndk/build/cmake/"
cp "$source_dir/tests/crossbuild/janssonConfig.cmake" "$scratch/ndk/sysroot/lib/cmake/jansson/"
cd "$source_dir"
ANDROID_NDK_HOME="$scratch/ndk" cmake --preset android-arm64 -B "$scratch/build" \
  -DCLINIC_RESPACK_EXECUTABLE="$respack" > "$scratch/configure.txt" 2>&1 || {
  cat "$scratch/configure.txt"
  echo "FAIL the Android preset does not configure"
  exit 1
}
cat "$scratch/configure.txt"
ninja_file="$scratch/build/build.ninja"
fail=0
check() {  # check WHAT PATTERN [absent]
  if grep -q -- "$2" "$ninja_file"; then found=yes; else found=no; fi
  if [ "${3:-}" = absent ]; then want=no; else want=yes; fi
  if [ "$found" = "$want" ]; then echo "ok   $1"; else echo "FAIL $1"; fail=1; fi
}
check "the game library is planned" "host/jni/libclinicday.so"
check "the pack is drawn by the native generator" "$respack"
check "no desktop runner" "tools/clinic-day" absent
check "no desktop host" "libclinic_desktop_host" absent
check "no SDL backend" "libengine_sdl" absent
check "no pack generator built for the target" "resources/respack:" absent
check "no tests' library" "libclinicday_testhost" absent
exit $fail
