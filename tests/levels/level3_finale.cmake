# The look at Level 3's end: the mud washed off, all five ladybirds fallen
# below the bottom edge, and both ribbons and all three leaves gone with them.
string(REGEX MATCH "\"picture\": \"scene3/sponge/2.png\",[^}]*\"opacity\": 0," washed "${tree}")
if(NOT washed)
  message(FATAL_ERROR "${NAME}: the mud patch still shows at the end")
endif()
foreach(picture insect/1 cutter/lower cutter/uper dryer/4 dryer/5 dryer/6)
  # Counted by marking each match: a list of matches would hold the arrays'
  # brackets, which CMake does not split inside.
  string(REGEX REPLACE "\"picture\": \"scene3/${picture}.png\",[ \n]*\"position\": \\[[ \n]*[0-9.]+,[ \n]*-100.0" "<fallen>"
         marked "${tree}")
  string(REGEX MATCHALL "<fallen>" gone "${marked}")
  list(LENGTH gone fallen)
  string(REGEX MATCHALL "\"picture\": \"scene3/${picture}.png\"" all "${tree}")
  list(LENGTH all built)
  if(built EQUAL 0 OR NOT fallen EQUAL built)
    message(FATAL_ERROR "${NAME}: ${fallen} of ${built} scene3/${picture}.png have fallen at the end")
  endif()
endforeach()
