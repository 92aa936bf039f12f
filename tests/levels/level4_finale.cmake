# The look at Level 4's end: the finished bridge stands at its place, no
# placed piece or piece button is showing, and piece 1 has left the scene.
string(REGEX MATCH "\"picture\": \"scene4/bridge/complete.png\",[ \n]*\"position\": \\[[ \n]*340.0,[ \n]*352.0[ \n]*\\][^}]*\"visible\": true" bridge "${tree}")
if(NOT bridge)
  message(FATAL_ERROR "${NAME}: no finished bridge showing at (340, 352) at the end")
endif()
string(REGEX MATCHALL "\"picture\": \"scene4/(bridge/shadow-0[1-4]|buttons/[1-4]).png\",[^}]*\"visible\": true" shown "${tree}")
if(shown)
  message(FATAL_ERROR "${NAME}: a piece or its button is still showing at the end")
endif()
if(tree MATCHES "scene4/bridge/shadow-01.png")
  message(FATAL_ERROR "${NAME}: piece 1 is still in the scene")
endif()
