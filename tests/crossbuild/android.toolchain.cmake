# A stand-in for the NDK's build/cmake/android.toolchain.cmake, so that the
# Android preset's configure step can be checked on a machine with no NDK.
# It makes a cross build the way the NDK's file does (a foreign system, the
# ANDROID flag, finding only in the target's sysroot) but with this
# machine's compilers, which never build anything here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ANDROID TRUE)
set(CMAKE_C_COMPILER cc)
set(CMAKE_CXX_COMPILER c++)
# The stand-in sysroot sits beside the stand-in NDK; nothing of the build
# machine's own libraries (SDL, Cairo, Jansson) may be found.
get_filename_component(CLINIC_STANDIN_NDK "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_SYSROOT "")
# Not even through the PATH or the multiarch folders.
set(CMAKE_IGNORE_PREFIX_PATH /usr /usr/local)
set(CMAKE_FIND_ROOT_PATH "${CLINIC_STANDIN_NDK}/sysroot")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${CLINIC_STANDIN_NDK}/sysroot/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
