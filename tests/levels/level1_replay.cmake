# Plays tools/scripts/level1.txt through the real runner, headless: the game
# must end where the script says it does, in Level 1's finale. It is played a
# second time with a look at the scene added at the end; that look changes
# nothing, so the two event logs must be the same byte for byte.
#   cmake -DRUNNER=... -DRESOURCES=... -DSCRIPT=... -DWORK=... -P level1_replay.cmake
foreach(var RUNNER RESOURCES SCRIPT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "level1_replay: ${var} is not set")
  endif()
endforeach()

# A folder of this run's own: a second test run at the same time must not
# sweep away this one's files.
string(RANDOM LENGTH 8 run)
set(WORK "${WORK}/${run}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# The script as committed, then a look at the scene once it has played out.
file(READ "${SCRIPT}" played)
string(REGEX REPLACE "\nquit[ \t]*\n?$" "\n" played "${played}")
file(WRITE "${WORK}/level1-then-tree.txt" "${played}\ntree ${WORK}/finale.json\nquit\n")

function(play script events)
  execute_process(
    # A small offscreen picture: the log does not depend on it, and it draws quicker.
    COMMAND "${RUNNER}" --headless --size 160x240 --host manual --resources "${RESOURCES}" --writable "${WORK}/w"
            --script "${script}" --events "${events}"
    RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "level1_replay: ${script} exited with ${code}:\n${err}")
  endif()
endfunction()

# The same writable folder both times: the log names files in it.
play("${SCRIPT}" "${WORK}/first.jsonl")
file(REMOVE_RECURSE "${WORK}/w")
play("${WORK}/level1-then-tree.txt" "${WORK}/second.jsonl")
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/first.jsonl" "${WORK}/second.jsonl"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "level1_replay: two runs of ${SCRIPT} wrote different event logs (kept in ${WORK})")
endif()

file(STRINGS "${WORK}/first.jsonl" log)
set(scenes "")
set(level1 OFF)
set(cues 0)
set(sends 0)
foreach(line IN LISTS log)
  if(line MATCHES "\"event\":\"scene\",\"name\":\"([A-Za-z0-9]+)\"")
    list(APPEND scenes "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_1 STREQUAL "GamePlaySceneT3")
      set(level1 ON)
    endif()
  endif()
  if(level1 AND line MATCHES "\"event\":\"effect\",\"path\":\"sounds/completion.mp3\"")
    math(EXPR cues "${cues} + 1")
  endif()
  if(line MATCHES "loadAdMobInterstitial")
    math(EXPR sends "${sends} + 1")
  endif()
endforeach()
if(NOT scenes STREQUAL "MainMenu;GamePlaySceneSelection;GamePlaySceneT3")
  message(FATAL_ERROR "level1_replay: the scenes were '${scenes}', not the menu, the map and Level 1")
endif()
if(NOT sends EQUAL 2)
  message(FATAL_ERROR "level1_replay: ${sends} interstitial requests, not one for the map and one for Level 1")
endif()
if(NOT cues EQUAL 5)
  message(FATAL_ERROR "level1_replay: ${cues} completion cues in Level 1, not one for each of the five tasks")
endif()
list(GET log -1 last)
if(NOT last MATCHES "\"event\":\"effect\",\"path\":\"sounds/completion.mp3\"")
  message(FATAL_ERROR "level1_replay: the log ends in '${last}', not in the last task's completion cue")
endif()

# The look at the finale: five ticks on the pad, every tool button gone.
file(READ "${WORK}/finale.json" tree)
string(REGEX MATCHALL "\"picture\": \"scene1/writing Pad/1.png\",[^}]*\"visible\": true" ticks "${tree}")
list(LENGTH ticks shown)
if(NOT shown EQUAL 5)
  message(FATAL_ERROR "level1_replay: ${shown} ticks shown at the end, not five")
endif()
string(REGEX MATCHALL "\"picture\": \"scene1/buttons/[0-4].png\",[^}]*\"visible\": true" tools "${tree}")
if(tools)
  message(FATAL_ERROR "level1_replay: a tool button is still showing at the end")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "level1_replay: the menu, the map, Level 1's five tasks and its finale; two runs, one log")
