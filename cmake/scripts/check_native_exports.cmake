# Checks the dynamic symbol table and the soname of the native shared library.
#   LIBRARY           path of the built library
#   SONAME            the soname it must carry (libzeot.so.<major>)
#   NM, READELF       binutils
#   PUBLIC_FUNCTIONS  the functions the public header declares with ZEOT_API
cmake_minimum_required(VERSION 3.20)
set(_legacy HTZEOT THZEOT TSZEOT TLZEOT PLZEOT BUBZEOT BUBTZEOT DEWZEOT)
set(_failed FALSE)

foreach(_fn IN LISTS _legacy)
  if(NOT _fn IN_LIST PUBLIC_FUNCTIONS)
    message(SEND_ERROR "${_fn} is not declared with ZEOT_API in the public header")
  endif()
endforeach()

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
