# The photo at a window of one size, through the real runner: Level 6's
# photo covers the photo scene's design space, each axis stretched on its
# own; the screenshots and photos have the window's size; and the desktop
# host keeps every photo, never writing over one.
#   cmake -DRUNNER=... -DRESOURCES=... -DWORK=... -DSIZE=WxH -P photo_sizes.cmake
foreach(var RUNNER RESOURCES WORK SIZE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "photo_sizes: ${var} is not set")
  endif()
endforeach()
string(RANDOM LENGTH 8 run)
set(WORK "${WORK}/${run}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

file(WRITE "${WORK}/photo.txt" "
wait 2
tap 116 562
wait 1
host {\"calling_method_name\":\"returnFromAD\"}
wait 0.5
tap 378 628
wait 1
host {\"calling_method_name\":\"returnFromAD\"}
wait 0.5
# the next arrow: the capture is of this very frame
tap 565 50
shot ${WORK}/level6.png
wait 1.5
tree ${WORK}/photo.json
shot ${WORK}/photo-scene.png
# the camera, twice
tap 90 610
wait 1
tap 90 610
wait 1
quit
")
execute_process(
  COMMAND "${RUNNER}" --headless --size ${SIZE} --host manual --resources "${RESOURCES}" --writable "${WORK}/w"
          --gallery "${WORK}/gallery" --script "${WORK}/photo.txt"
  RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "photo ${SIZE}: the runner exited with ${code}:\n${err}")
endif()

# The node tree: the photo covers the design space, whatever the window's shape.
file(READ "${WORK}/photo.json" tree)
string(REGEX REPLACE "[ \t\n]" "" tree "${tree}")
if(NOT tree MATCHES "\"picture\":\"[^\"]*/GalleryImageName.png\",[^}]*\"box\":\\[0\\.0,0\\.0,640\\.0,960\\.0\\]")
  message(FATAL_ERROR "photo ${SIZE}: the photo does not cover 0 0 640 960 in the photo scene's tree")
endif()

# The screenshots and photos have the window's size (the PNG header says).
string(REPLACE "x" ";" wh "${SIZE}")
list(GET wh 0 width)
list(GET wh 1 height)
function(check_size png)
  file(READ "${png}" head OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${head}" 0 8 whex)
  string(SUBSTRING "${head}" 8 8 hhex)
  math(EXPR w "0x${whex}")
  math(EXPR h "0x${hhex}")
  if(NOT w EQUAL width OR NOT h EQUAL height)
    message(FATAL_ERROR "photo ${SIZE}: ${png} is ${w} x ${h}")
  endif()
endfunction()
check_size("${WORK}/level6.png")
check_size("${WORK}/photo-scene.png")

# Two camera presses, two photos, each a PNG of the window's size.
file(GLOB photos "${WORK}/gallery/*.png")
list(LENGTH photos saved)
if(NOT saved EQUAL 2)
  message(FATAL_ERROR "photo ${SIZE}: ${saved} photos in the gallery, not two")
endif()
foreach(photo IN LISTS photos)
  check_size("${photo}")
endforeach()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "photo ${SIZE}: the photo fills the design space; two presses, two photos")
