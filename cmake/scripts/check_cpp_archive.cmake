# Checks that the static C++ interface (libzeot_cpp.a) carries none of the
# legacy C exports and their process-wide state, and needs none of them.
#   NM              binutils nm
#   ARCHIVE         the built libzeot_cpp.a
#   LEGACY_OBJECTS  the object files of the legacy exports, separated by |
#
# The legacy symbols are the global definitions of the legacy objects; they
# must include the eight C entry points, the process-wide state, its lock guard
# and run_export (so that the check cannot pass on an empty list, or after the
# state has moved into the core). The archive must define none of them, and no
# object of the archive may refer to one (a C++ program would then fail to
# link, or would need the legacy objects).
cmake_minimum_required(VERSION 3.20)

# Global symbols of the given files: the mangled names defined in code, data
# or read-only data (weak definitions are left out: inline functions and
# template instances are defined in every object that uses them), and the
# undefined ones.
function(read_symbols out_defined out_undefined)
  execute_process(COMMAND ${NM} ${ARGN} OUTPUT_VARIABLE _nm RESULT_VARIABLE _rc
                  ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${ARGN}: ${_err}")
  endif()
  string(REPLACE "\n" ";" _lines "${_nm}")
  set(_defined "")
  set(_undefined "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^[0-9a-fA-F]+ ([TDBR]) ([^ ]+)$")
      list(APPEND _defined ${CMAKE_MATCH_2})
    elseif(_line MATCHES "^ +U ([^ ]+)$")
      list(APPEND _undefined ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _defined)
  list(REMOVE_DUPLICATES _undefined)
  set(${out_defined} ${_defined} PARENT_SCOPE)
  set(${out_undefined} ${_undefined} PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" _objects "${LEGACY_OBJECTS}")
read_symbols(_legacy _unused ${_objects})

set(_required HTZEOT THZEOT TSZEOT TLZEOT PLZEOT BUBZEOT BUBTZEOT DEWZEOT)
foreach(_fn IN LISTS _required)
  if(NOT _fn IN_LIST _legacy)
    message(FATAL_ERROR "the legacy objects do not define ${_fn}: ${_legacy}")
  endif()
endforeach()
foreach(_part legacy_state run_export ExportGuard)
  set(_found FALSE)
  foreach(_symbol IN LISTS _legacy)
    string(FIND "${_symbol}" "${_part}" _at)
    if(NOT _at EQUAL -1)
      set(_found TRUE)
    endif()
  endforeach()
  if(NOT _found)
    message(FATAL_ERROR "the legacy objects define nothing named ${_part}: ${_legacy}")
  endif()
endforeach()

read_symbols(_defined _undefined ${ARCHIVE})
if(NOT _defined)
  message(FATAL_ERROR "${ARCHIVE} defines no symbols")
endif()
set(_failed FALSE)
foreach(_symbol IN LISTS _legacy)
  if(_symbol IN_LIST _defined)
    message(SEND_ERROR "${ARCHIVE} defines the legacy symbol ${_symbol}")
    set(_failed TRUE)
  endif()
  if(_symbol IN_LIST _undefined)
    message(SEND_ERROR "${ARCHIVE} refers to the legacy symbol ${_symbol}")
    set(_failed TRUE)
  endif()
endforeach()
if(_failed)
  message(FATAL_ERROR "the C++ interface carries or needs the legacy exports")
endif()
list(LENGTH _legacy _n)
message(STATUS "${ARCHIVE}: none of the ${_n} legacy symbols defined or referred to")
