# Speaks the pack's lines twice, each time afresh (no kept Festival output,
# --jobs differing so that the lines are said in another order), and once
# more from the lines kept by the first: every line must come out the same,
# byte for byte, so a pack is the same pack build to build.
#   cmake -DRESPACK=... -DMANIFEST=... -DFONT=... -DBOLD_FONT=... -DTEXT2WAVE=... -DWORK=... -P pack_voices.cmake
foreach(var RESPACK MANIFEST FONT BOLD_FONT TEXT2WAVE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pack_voices: ${var} is not set")
  endif()
endforeach()
string(RANDOM LENGTH 8 run)
set(WORK "${WORK}/${run}")
file(REMOVE_RECURSE "${WORK}")

foreach(case first second kept)
  set(extra --jobs 4)
  if(case STREQUAL "second")
    set(extra --jobs 1)
  endif()
  if(NOT case STREQUAL "second")
    list(APPEND extra --voice-cache "${WORK}/cache")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                          "${RESPACK}" --manifest "${MANIFEST}" --font "${FONT}" --bold-font "${BOLD_FONT}"
                          --text2wave "${TEXT2WAVE}" --out "${WORK}/${case}" --only voice/ ${extra}
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "pack_voices: respack (${case}) failed: ${err}")
  endif()
endforeach()

file(GLOB_RECURSE lines RELATIVE "${WORK}/first" "${WORK}/first/*.mp3")
list(LENGTH lines count)
if(count LESS 40)
  message(FATAL_ERROR "pack_voices: only ${count} lines spoken")
endif()
set(differ "")
foreach(l IN LISTS lines)
  foreach(case second kept)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/first/${l}" "${WORK}/${case}/${l}"
                    RESULT_VARIABLE d)
    if(NOT d EQUAL 0)
      list(APPEND differ "${l} (${case})")
    endif()
  endforeach()
endforeach()
if(differ)
  message(FATAL_ERROR "pack_voices: these lines differ from one making to the next: ${differ}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "pack_voices: ${count} lines, the same each time they are made")
