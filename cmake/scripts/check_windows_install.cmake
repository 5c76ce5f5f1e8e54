# Installs the build tree into a scratch prefix with `cmake --install` and
# checks that the Windows files are there, the same bytes as the built ones.
#   BUILD_DIR  the configured and built zeot tree
#   PREFIX     scratch prefix (emptied first)
#   FILES      <built file>=<path below the prefix>, separated by '|'
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()
string(REPLACE "|" ";" files "${FILES}")
foreach(pair IN LISTS files)
  string(REGEX MATCH "^(.*)=(.*)$" _m "${pair}")
  set(built ${CMAKE_MATCH_1})
  set(installed ${PREFIX}/${CMAKE_MATCH_2})
  if(NOT EXISTS ${installed})
    message(FATAL_ERROR "not installed: ${CMAKE_MATCH_2}")
  endif()
  file(SHA256 ${built} want)
  file(SHA256 ${installed} have)
  if(NOT want STREQUAL have)
    message(FATAL_ERROR "${installed} is not ${built}")
  endif()
  message(STATUS "installed ${CMAKE_MATCH_2}")
endforeach()
# Nothing of the archive's own layout lands in the prefix.
foreach(f zeot32.dll zeot64.dll vba/zeot.bas README.md)
  if(EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "${f} installed at the top of the prefix")
  endif()
endforeach()
