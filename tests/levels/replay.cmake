# Plays a committed replay script through the real runner, headless: the game
# must walk the scenes the script says and end where it says. It is played a
# second time with a look at the scene added at the end; that look changes
# nothing, so the two event logs must be the same byte for byte. A third run
# draws every frame, which the others do not: its log, tree, shot and
# captures must be those of the second.
#   cmake -DRUNNER=... -DRESOURCES=... -DSCRIPT=... -DWORK=... -DNAME=...
#         -DSCENES="MainMenu|GamePlaySceneSelection|..."   the scene events, in order
#         -DSENDS=n                                        interstitial requests in all
#         -DCUE_SCENE=GamePlaySceneT3 -DCUES=n             completion cues from that scene on
#         [-DLAST=regex]                                   what the log's last line must match
#         [-DFINALE=check.cmake]                           checks ${tree}, the scene as it ends, and
#                                                          ${WORK}/gallery, the photos the host saved
#         -P replay.cmake
foreach(var RUNNER RESOURCES SCRIPT WORK NAME SCENES SENDS CUE_SCENE CUES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "replay: ${var} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" SCENES "${SCENES}")

# A folder of this run's own: a second test run at the same time must not
# sweep away this one's files.
string(RANDOM LENGTH 8 run)
set(WORK "${WORK}/${run}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# The script as committed, then a look at the scene once it has played out:
# its tree and a shot, named after the run.
file(READ "${SCRIPT}" played)
string(REGEX REPLACE "\nquit[ \t]*\n?$" "\n" played "${played}")
foreach(run second drawn)
  file(WRITE "${WORK}/then-look-${run}.txt"
       "${played}\ntree ${WORK}/finale-${run}.json\nshot ${WORK}/finale-${run}.png\nquit\n")
endforeach()

function(play script events)
  execute_process(
    # A small offscreen picture: the log does not depend on it, and it draws quicker.
    COMMAND "${RUNNER}" --headless --size 160x240 --host manual --resources "${RESOURCES}" --writable "${WORK}/w"
            --gallery "${WORK}/gallery" --script "${script}" --events "${events}" ${ARGN}
    RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${NAME}: ${script} exited with ${code}:\n${err}")
  endif()
endfunction()

# What a run left for the eye: the capture in the writable folder and the
# photos the host saved (their names carry the clock, so by content).
function(pictures out)
  file(GLOB photos "${WORK}/gallery/*" "${WORK}/w/*.png")
  set(sums "")
  foreach(photo IN LISTS photos)
    file(SHA256 "${photo}" sum)
    list(APPEND sums "${sum}")
  endforeach()
  list(SORT sums)
  set(${out} "${sums}" PARENT_SCOPE)
endfunction()

function(same a b what)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${a}" "${b}" RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${NAME}: ${what} (kept in ${WORK})")
  endif()
endfunction()

# The same writable folder every time: the log names files in it. Headless
# runs draw only the frames a capture takes; the third draws every frame, and
# must leave the same log, tree, shot and captures.
play("${SCRIPT}" "${WORK}/first.jsonl")
file(REMOVE_RECURSE "${WORK}/w" "${WORK}/gallery")
play("${WORK}/then-look-second.txt" "${WORK}/second.jsonl")
same("${WORK}/first.jsonl" "${WORK}/second.jsonl" "two runs of ${SCRIPT} wrote different event logs")
pictures(second_pictures)
file(REMOVE_RECURSE "${WORK}/w" "${WORK}/gallery")
play("${WORK}/then-look-drawn.txt" "${WORK}/drawn.jsonl" --draw-every-frame)
pictures(drawn_pictures)
same("${WORK}/second.jsonl" "${WORK}/drawn.jsonl" "drawing every frame changed the event log")
same("${WORK}/finale-second.json" "${WORK}/finale-drawn.json" "drawing every frame changed the tree")
same("${WORK}/finale-second.png" "${WORK}/finale-drawn.png" "drawing every frame changed the shot")
if(NOT second_pictures STREQUAL drawn_pictures)
  message(FATAL_ERROR "${NAME}: drawing every frame changed the captures: '${second_pictures}' against "
                      "'${drawn_pictures}' (kept in ${WORK})")
endif()

file(STRINGS "${WORK}/first.jsonl" log)
set(scenes "")
set(counting OFF)
set(cues 0)
set(sends 0)
foreach(line IN LISTS log)
  if(line MATCHES "\"event\":\"scene\",\"name\":\"([A-Za-z0-9]+)\"")
    list(APPEND scenes "${CMAKE_MATCH_1}")
    if(CMAKE_MATCH_1 STREQUAL CUE_SCENE)
      set(counting ON)
    endif()
  endif()
  if(counting AND line MATCHES "\"event\":\"effect\",\"path\":\"sounds/completion.mp3\"")
    math(EXPR cues "${cues} + 1")
  endif()
  if(line MATCHES "loadAdMobInterstitial")
    math(EXPR sends "${sends} + 1")
  endif()
endforeach()
if(NOT scenes STREQUAL SCENES)
  message(FATAL_ERROR "${NAME}: the scenes were '${scenes}', not '${SCENES}'")
endif()
if(NOT sends EQUAL SENDS)
  message(FATAL_ERROR "${NAME}: ${sends} interstitial requests, not ${SENDS}")
endif()
if(NOT cues EQUAL CUES)
  message(FATAL_ERROR "${NAME}: ${cues} completion cues from ${CUE_SCENE} on, not ${CUES}")
endif()
if(DEFINED LAST)
  list(GET log -1 last)
  if(NOT last MATCHES "${LAST}")
    message(FATAL_ERROR "${NAME}: the log ends in '${last}', not in a line matching '${LAST}'")
  endif()
endif()

file(READ "${WORK}/finale-second.json" tree)
if(DEFINED FINALE)
  include("${FINALE}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "${NAME}: ${SCRIPT} walked ${SCENES}; three runs, drawn and not, one log")
