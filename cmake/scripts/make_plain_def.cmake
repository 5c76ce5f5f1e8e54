# Writes the module-definition file of a Windows DLL whose functions have one
# name each (zeot64.dll: x64 has a single calling convention and no stdcall
# decoration) from windows/zeot32.def, the one list of exported functions:
# every plain name of its export table (a name that starts with a letter;
# the decorated _name@bytes lines are left out), in the file's order.
#   DEF      windows/zeot32.def
#   OUT      the file to write
#   LIBRARY  the DLL's file name (zeot64.dll)
cmake_minimum_required(VERSION 3.20)
file(STRINGS ${DEF} _lines)
set(_in_exports FALSE)
set(_text "; Generated from ${DEF} at build time: its plain names, no decorated ones.\n")
string(APPEND _text "LIBRARY ${LIBRARY}\nEXPORTS\n")
set(_count 0)
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE ";.*" "" _line "${_line}")
  if(_line MATCHES "^[ \t]*EXPORTS")
    set(_in_exports TRUE)
  elseif(_in_exports AND _line MATCHES "^[ \t]*([A-Za-z][A-Za-z0-9_]*)[ \t]*=")
    string(APPEND _text "    ${CMAKE_MATCH_1}\n")
    math(EXPR _count "${_count} + 1")
  endif()
endforeach()
if(_count EQUAL 0)
  message(FATAL_ERROR "${DEF} lists no plain export names")
endif()
# Rewritten only when the content changes, so that the DLL is not relinked
# for nothing.
file(WRITE ${OUT}.tmp "${_text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.tmp ${OUT})
file(REMOVE ${OUT}.tmp)
