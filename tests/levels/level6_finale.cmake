# The look at the end of Level 6's replay: home on the main menu, one photo
# in the host's gallery (the camera was pressed once), a whole PNG of the
# replay's screen size, and the host told to save it once.
if(NOT tree MATCHES "\"type\": \"MainMenu\"")
  message(FATAL_ERROR "${NAME}: the replay does not end on the main menu")
endif()
file(GLOB photos "${WORK}/gallery/*")
list(LENGTH photos saved)
if(NOT saved EQUAL 1)
  message(FATAL_ERROR "${NAME}: ${saved} files in the gallery, not one photo: ${photos}")
endif()
file(READ "${photos}" head LIMIT 24 HEX)
# The PNG signature, then the header's width and height: 160 x 240.
if(NOT head MATCHES "^89504e470d0a1a0a0000000d49484452000000a0000000f0$")
  message(FATAL_ERROR "${NAME}: the saved photo is not a 160 x 240 PNG (${head})")
endif()
string(REGEX MATCHALL "savePhoto" asked "${log}")
list(LENGTH asked asks)
if(NOT asks EQUAL 1)
  message(FATAL_ERROR "${NAME}: the host was asked ${asks} times to save a photo, not once")
endif()
