# Cross build for arm64 (aarch64) Linux with Debian's cross compiler and the
# arm64 libraries of its multiarch packages (scripts/deps.sh cross). The
# programs it builds run on this machine under qemu-user, which CMake then
# puts in front of every test and every test discovery.
#
#   cmake --preset linux-arm64        (needs the default build's respack and runner)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CLINIC_CROSS_TRIPLET aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${CLINIC_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CLINIC_CROSS_TRIPLET}-g++)
# The multiarch folders (/usr/lib/aarch64-linux-gnu …) hold the target's
# libraries; CMake searches them once it knows the architecture.
set(CMAKE_LIBRARY_ARCHITECTURE ${CLINIC_CROSS_TRIPLET})

# Debian's wrapper reads only the target's .pc files, never the build
# machine's: an amd64 SDL can never be picked up by mistake.
find_program(CLINIC_CROSS_PKG_CONFIG ${CLINIC_CROSS_TRIPLET}-pkg-config)
if(CLINIC_CROSS_PKG_CONFIG)
  set(PKG_CONFIG_EXECUTABLE ${CLINIC_CROSS_PKG_CONFIG} CACHE FILEPATH "pkg-config for arm64")
endif()

# The arm64 dynamic loader and libraries are installed at their multiarch
# places in the build machine's own root, so qemu needs no prefix.
find_program(CLINIC_QEMU_AARCH64 qemu-aarch64)
if(CLINIC_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CLINIC_QEMU_AARCH64})
endif()
