# Plays one committed replay script twice, headless: with the build machine's
# runner and with the arm64 runner under qemu-user. A look at the scene (its
# node tree and a shot) is taken after every `wait` and at the end. The two
# event logs, every tree and the captures the game took must be the same
# bytes, and the shots too: where two PNGs' bytes differ, the row says how
# far apart their worst pixel is.
#   cmake -DNATIVE=build/tools/clinic-day -DTARGET_RUNNER=.../clinic-day -DEMULATOR=qemu-aarch64
#         "-DDIFFERENCE=qemu-aarch64;.../png_difference"   the command that compares two PNGs
#         -DRESOURCES=... -DSCRIPT=... -DWORK=... -DNAME=...
#         [-DSIZE=720x1280]            a phone's screen: the design space stretched unevenly,
#                                      so that pictures are filtered as they are there
#         [-DKEEP_DISAGREEMENT=ON]     OFF: remove the runs' files even when they disagree
#         -P cross_replay.cmake
foreach(var NATIVE TARGET_RUNNER EMULATOR DIFFERENCE RESOURCES SCRIPT WORK NAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "cross replay: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED SIZE)
  set(SIZE 720x1280)
endif()
if(NOT DEFINED KEEP_DISAGREEMENT)
  set(KEEP_DISAGREEMENT ON)
endif()
if(NOT EXISTS "${NATIVE}")
  message(FATAL_ERROR "${NAME}: no runner for this machine at ${NATIVE}: build the default preset first")
endif()

# A folder of this run's own, so that two suites at once keep apart.
string(RANDOM LENGTH 8 run)
set(WORK "${WORK}/${run}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# The script as committed, with a numbered look after every wait. Both runs
# write their looks to the same names (moved aside after each run), and use
# the same writable folder, so that nothing in the log can tell them apart
# but what the game itself did.
file(STRINGS "${SCRIPT}" lines)
set(looked "")
set(looks 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*quit")
    break()
  endif()
  string(APPEND looked "${line}\n")
  if(line MATCHES "^[ \t]*wait[ \t]")
    math(EXPR looks "${looks} + 1")
    string(APPEND looked "tree ${WORK}/look/${looks}.json\nshot ${WORK}/look/${looks}.png\n")
  endif()
endforeach()
math(EXPR looks "${looks} + 1")
string(APPEND looked "tree ${WORK}/look/${looks}.json\nshot ${WORK}/look/${looks}.png\nquit\n")
file(WRITE "${WORK}/looked.txt" "${looked}")

function(play side)
  file(REMOVE_RECURSE "${WORK}/w" "${WORK}/gallery" "${WORK}/look")
  file(MAKE_DIRECTORY "${WORK}/look")
  string(TIMESTAMP start "%s")
  execute_process(
    COMMAND ${ARGN} --headless --size ${SIZE} --host manual --resources "${RESOURCES}" --writable "${WORK}/w"
            --gallery "${WORK}/gallery" --script "${WORK}/looked.txt" --events "${WORK}/look/events.jsonl"
    RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
  string(TIMESTAMP end "%s")
  math(EXPR seconds "${end} - ${start}")
  set(${side}_seconds ${seconds} PARENT_SCOPE)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${NAME}: the ${side} runner exited with ${code} on ${SCRIPT}:\n${err}")
  endif()
  # The photos the host saved carry the clock in their names: kept by content.
  file(GLOB photos "${WORK}/gallery/*")
  set(n 0)
  foreach(photo IN LISTS photos)
    math(EXPR n "${n} + 1")
    file(COPY_FILE "${photo}" "${WORK}/look/gallery-${n}.png")
  endforeach()
  file(GLOB captures "${WORK}/w/*.png")
  foreach(capture IN LISTS captures)
    get_filename_component(leaf "${capture}" NAME)
    file(COPY_FILE "${capture}" "${WORK}/look/capture-${leaf}")
  endforeach()
  file(RENAME "${WORK}/look" "${WORK}/${side}")
endfunction()

play(x86-64 "${NATIVE}")
play(arm64 ${EMULATOR} "${TARGET_RUNNER}")

function(same_bytes a b out)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${a}" "${b}" RESULT_VARIABLE differ)
  if(differ EQUAL 0)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(faults "")
same_bytes("${WORK}/x86-64/events.jsonl" "${WORK}/arm64/events.jsonl" log_same)
if(log_same)
  set(log_cell "identical")
else()
  set(log_cell "DIFFERENT")
  list(APPEND faults "the event logs differ")
endif()

set(tree_cell "identical")
set(trees_differing 0)
foreach(i RANGE 1 ${looks})
  same_bytes("${WORK}/x86-64/${i}.json" "${WORK}/arm64/${i}.json" tree_same)
  if(NOT tree_same)
    math(EXPR trees_differing "${trees_differing} + 1")
    list(APPEND faults "tree ${i} differs")
  endif()
endforeach()
if(trees_differing GREATER 0)
  set(tree_cell "${trees_differing} of ${looks} DIFFERENT")
endif()

# Pictures: the shots and whatever the game captured, by name.
file(GLOB pictures RELATIVE "${WORK}/x86-64" "${WORK}/x86-64/*.png")
file(GLOB arm_pictures RELATIVE "${WORK}/arm64" "${WORK}/arm64/*.png")
list(SORT pictures)
list(SORT arm_pictures)
if(NOT pictures STREQUAL arm_pictures)
  list(APPEND faults "the runs left different pictures: '${pictures}' against '${arm_pictures}'")
endif()
list(LENGTH pictures picture_count)
set(pictures_differing 0)
set(largest 0)
set(largest_where "")
foreach(picture IN LISTS pictures)
  same_bytes("${WORK}/x86-64/${picture}" "${WORK}/arm64/${picture}" picture_same)
  if(picture_same)
    continue()
  endif()
  math(EXPR pictures_differing "${pictures_differing} + 1")
  execute_process(COMMAND ${DIFFERENCE} "${WORK}/x86-64/${picture}" "${WORK}/arm64/${picture}" 0
                  RESULT_VARIABLE code OUTPUT_VARIABLE said OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE err)
  if(code GREATER 1 OR NOT said MATCHES "^worst pixel ([0-9]+)")
    list(APPEND faults "${picture} cannot be compared: ${said}${err}")
    continue()
  endif()
  set(worst ${CMAKE_MATCH_1})
  if(worst GREATER largest)
    set(largest ${worst})
    set(largest_where "${picture}: ${said}")
  endif()
  if(code EQUAL 1)
    list(APPEND faults "${picture}: ${said}")
  endif()
endforeach()
if(pictures_differing EQUAL 0)
  set(picture_cell "identical")
else()
  set(picture_cell "${pictures_differing} of ${picture_count} differ, largest ${largest} (${largest_where})")
endif()

set(row "| ${NAME} | ${log_cell} | ${tree_cell} (${looks}) | ${picture_cell} (${picture_count}) | ${x86-64_seconds} s | ${arm64_seconds} s |")
# One row of the comparison table: script, log, trees, pictures, seconds each side.
message(STATUS "${row}")
if(faults)
  string(REPLACE ";" "\n  " faults "${faults}")
  if(KEEP_DISAGREEMENT)
    set(kept "kept in ${WORK}")
  else()
    file(REMOVE_RECURSE "${WORK}")
    set(kept "not kept")
  endif()
  message(FATAL_ERROR "${NAME}: arm64 and x86-64 disagree on ${SCRIPT} (${kept}):\n  ${faults}")
endif()
file(REMOVE_RECURSE "${WORK}")
