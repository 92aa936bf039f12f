# Stands in for the package a Jansson built with CMake for the phone installs
# (lib/cmake/jansson/janssonConfig.cmake, target jansson::jansson).
if(NOT TARGET jansson::jansson)
  add_library(jansson::jansson INTERFACE IMPORTED)
endif()
