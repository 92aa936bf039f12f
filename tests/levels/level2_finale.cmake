# The look at Level 2's end: the dust gone, the bell and the key on the cat,
# tool 3 shrunk to nothing in the middle, the sponge off the right edge and
# the next arrow on the move.
function(expect what regex)
  if(NOT tree MATCHES "${regex}")
    message(FATAL_ERROR "${NAME}: at the end, ${what}")
  endif()
endfunction()
set(ws "[ \n]*")  # the tree breaks and indents its number pairs
expect("the dust is still there" "\"picture\": \"scene2/dust/1.png\",[^}]*\"opacity\": 0,")
expect("the bell is not on the collar" "\"picture\": \"scene2/bell/1.png\",[^}]*\"visible\": true")
# The box's own key has shrunk to nothing; the cat's is whole and shown.
expect("the key is not on the collar"
       "\"picture\": \"scene2/Key find/7.png\",[^}]*\"scale\": \\[${ws}1.0,${ws}1.0${ws}\\][^}]*\"visible\": true")
expect("tool 3 has not shrunk into the middle"
       "\"picture\": \"scene2/buttons/3.png\",${ws}\"position\": \\[${ws}320.0,${ws}480.0${ws}\\][^}]*\"scale\": \\[${ws}0.0,${ws}0.0${ws}\\]")
expect("the sponge has not left to the right" "\"picture\": \"scene2/buttons/4.png\",${ws}\"position\": \\[${ws}800.0,")
if(tree MATCHES "\"picture\": \"next_btn.png\",${ws}\"position\": \\[${ws}565.0,")
  message(FATAL_ERROR "${NAME}: at the end, the next arrow stands still")
endif()
