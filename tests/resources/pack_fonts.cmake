# Draws the pack's text pictures twice: once as this machine is set up, and
# once on a "machine" whose fontconfig knows no font at all. Every picture
# must come out the same, byte for byte: the pack's typeface is its own font
# files, never whatever the machine happens to have.
#   cmake -DRESPACK=... -DMANIFEST=... -DFONT=... -DBOLD_FONT=... -DWORK=... -P pack_fonts.cmake
foreach(var RESPACK MANIFEST FONT BOLD_FONT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pack_fonts: ${var} is not set")
  endif()
endforeach()
string(RANDOM LENGTH 8 run)
set(WORK "${WORK}/${run}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/no-fonts")
file(WRITE "${WORK}/fonts.conf" "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
     "<fontconfig><dir>${WORK}/no-fonts</dir><cachedir>${WORK}/cache</cachedir></fontconfig>\n")

# Pictures with words on them: the title, the cards, the buttons, the bubbles.
foreach(case usual bare)
  set(env "")
  if(case STREQUAL "bare")
    set(env "FONTCONFIG_FILE=${WORK}/fonts.conf")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${env}
                          "${RESPACK}" --manifest "${MANIFEST}" --font "${FONT}" --bold-font "${BOLD_FONT}"
                          --out "${WORK}/${case}" --only png
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "pack_fonts: respack (${case}) failed: ${err}")
  endif()
endforeach()

file(GLOB_RECURSE pictures RELATIVE "${WORK}/usual" "${WORK}/usual/*.png")
list(LENGTH pictures count)
if(count LESS 150)
  message(FATAL_ERROR "pack_fonts: only ${count} pictures drawn")
endif()
set(differ "")
foreach(p IN LISTS pictures)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/usual/${p}" "${WORK}/bare/${p}"
                  RESULT_VARIABLE d)
  if(NOT d EQUAL 0)
    list(APPEND differ "${p}")
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "pack_fonts: these pictures depend on the machine's fonts: ${differ}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "pack_fonts: ${count} pictures, the same with and without the machine's fonts")
