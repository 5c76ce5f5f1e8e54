# Checks the dynamic symbol table and the soname of the native shared library.
#   LIBRARY           path of the built library
#   SONAME            the soname it must carry (libzeot.so.<major>)
#   NM, READELF       binutils
#   PUBLIC_FUNCTIONS  the functions the public header declares with ZEOT_API
#                     and ZEOT_NATIVE_API
#   NATIVE_ONLY       those declared with ZEOT_NATIVE_API: zeot_ functions of
#                     the native library that zeot32.dll does not export
#   DEF               windows/zeot32.def (optional; found beside this script's
#                     folder when not given)
# The public functions must be the eight legacy exports and the zeot_
# functions; the zeot_ functions other than NATIVE_ONLY are the ones that
# zeot32.dll exports.
cmake_minimum_required(VERSION 3.20)
set(_legacy HTZEOT THZEOT TSZEOT TLZEOT PLZEOT BUBZEOT BUBTZEOT DEWZEOT)
set(_failed FALSE)

foreach(_fn IN LISTS _legacy)
  if(NOT _fn IN_LIST PUBLIC_FUNCTIONS)
    message(SEND_ERROR "${_fn} is not declared with ZEOT_API in the public header")
  endif()
endforeach()

set(_zeot_public "")
foreach(_fn IN LISTS NATIVE_ONLY)
  if(NOT _fn MATCHES "^zeot_[a-z0-9_]+$" OR NOT _fn IN_LIST PUBLIC_FUNCTIONS)
    message(SEND_ERROR "${_fn}: a native-only function is a public zeot_ function")
  endif()
endforeach()
foreach(_fn IN LISTS PUBLIC_FUNCTIONS)
  if(_fn IN_LIST NATIVE_ONLY)
    continue()
  elseif(_fn MATCHES "^zeot_[a-z0-9_]+$")
    list(APPEND _zeot_public ${_fn})
  elseif(NOT _fn IN_LIST _legacy)
    message(SEND_ERROR "${_fn}: a public function is a legacy export or a zeot_ function")
  endif()
endforeach()
if(NOT DEF)
  get_filename_component(DEF ${CMAKE_CURRENT_LIST_DIR}/../../windows/zeot32.def ABSOLUTE)
endif()
file(STRINGS ${DEF} _def_lines REGEX "^[ \t]*zeot_[a-z0-9_]+[ \t]*=")
set(_zeot_dll "")
foreach(_line IN LISTS _def_lines)
  if(_line MATCHES "^[ \t]*(zeot_[a-z0-9_]+)")
    list(APPEND _zeot_dll ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT _zeot_public)
list(SORT _zeot_dll)
if(NOT _zeot_public STREQUAL _zeot_dll)
  message(SEND_ERROR "zeot_ functions of the public header:\n  ${_zeot_public}\n"
                     "zeot_ functions exported by ${DEF}:\n  ${_zeot_dll}")
endif()
if(NOT "zeot_error_message" IN_LIST _zeot_public)
  message(SEND_ERROR "zeot_error_message is not declared with ZEOT_API in the public header")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE _nm RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${NM} -D failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" _lines "${_nm}")
set(_exported "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^ @]+)")
    list(APPEND _exported ${CMAKE_MATCH_2})
    if(NOT CMAKE_MATCH_1 STREQUAL "T" AND CMAKE_MATCH_2 IN_LIST PUBLIC_FUNCTIONS)
      message(SEND_ERROR "${CMAKE_MATCH_2} is exported as a '${CMAKE_MATCH_1}' symbol, not as code")
    endif()
  endif()
endforeach()
list(SORT _exported)
set(_expected ${PUBLIC_FUNCTIONS})
list(SORT _expected)
if(NOT _exported STREQUAL _expected)
  set(_extra ${_exported})
  list(REMOVE_ITEM _extra ${_expected})
  set(_missing ${_expected})
  if(_exported)
    list(REMOVE_ITEM _missing ${_exported})
  endif()
  message(SEND_ERROR "dynamic symbols of ${LIBRARY} differ from the public functions\n"
                     "  not public but exported: ${_extra}\n"
                     "  public but not exported: ${_missing}")
endif()

execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE _dyn RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0 OR NOT _dyn MATCHES "\\(SONAME\\)[^\n]*\\[([^]\n]*)\\]")
  message(SEND_ERROR "${LIBRARY} has no soname")
elseif(NOT CMAKE_MATCH_1 STREQUAL SONAME OR NOT CMAKE_MATCH_1 MATCHES "^libzeot\\.so\\.[0-9]+$")
  message(SEND_ERROR "soname of ${LIBRARY} is ${CMAKE_MATCH_1}, expected ${SONAME}")
endif()

list(LENGTH _exported _count)
message(STATUS "${LIBRARY}: ${_count} exported functions, soname ${SONAME}")
