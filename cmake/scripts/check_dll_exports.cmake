# Checks the export table of zeot32.dll (i686-w64-mingw32-objdump -p):
# exactly the sixteen names of the eight exports, each plain name and its
# decorated stdcall name, the pair at one address, and the module-definition
# file listing the same names.
#   OBJDUMP  i686-w64-mingw32-objdump
#   DLL      the built zeot32.dll
#   DEF      windows/zeot32.def
cmake_minimum_required(VERSION 3.20)
set(_exports HTZEOT@24 THZEOT@24 TSZEOT@24 TLZEOT@24 PLZEOT@24 BUBZEOT@28 BUBTZEOT@32 DEWZEOT@24)
set(_expected "")
foreach(_e IN LISTS _exports)
  string(REGEX REPLACE "@.*" "" _plain ${_e})
  list(APPEND _expected ${_plain} _${_e})
endforeach()
list(SORT _expected)

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE _dump RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p failed on ${DLL}")
endif()
string(REPLACE "\n" ";" _lines "${_dump}")

# Export Address Table: "[   i] +base[   o] rva Export RVA"; ordinal table
# entries name the address index: "[   i] name".
set(_section "")
set(_names "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^Export Address Table")
    set(_section address)
  elseif(_line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(_section names)
  elseif(_line MATCHES "^[ \t]*$")
    set(_section "")
  elseif(_section STREQUAL "address" AND _line MATCHES "^[ \t]*\\[ *([0-9]+)\\] \\+base\\[ *[0-9]+\\] ([0-9a-fA-F]+)")
    set(_rva_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  elseif(_section STREQUAL "names" AND _line MATCHES "^[ \t]*\\[ *([0-9]+)\\] ([^ \t]+)")
    list(APPEND _names ${CMAKE_MATCH_2})
    set(_name_rva_${CMAKE_MATCH_2} "${_rva_${CMAKE_MATCH_1}}")
  endif()
endforeach()
list(SORT _names)
if(NOT _names STREQUAL _expected)
  message(SEND_ERROR "export names of ${DLL}:\n  ${_names}\nexpected:\n  ${_expected}")
endif()

foreach(_e IN LISTS _exports)
  string(REGEX REPLACE "@.*" "" _plain ${_e})
  if(NOT _name_rva_${_plain} OR NOT "${_name_rva_${_plain}}" STREQUAL "${_name_rva__${_e}}")
    message(SEND_ERROR "${_plain} (${_name_rva_${_plain}}) and _${_e} (${_name_rva__${_e}}) "
                       "are not one entry")
  endif()
endforeach()

# The module-definition file lists the same names.
file(STRINGS ${DEF} _def_lines)
set(_in_exports FALSE)
set(_def_names "")
foreach(_line IN LISTS _def_lines)
  string(REGEX REPLACE ";.*" "" _line "${_line}")
  if(_line MATCHES "^[ \t]*EXPORTS")
    set(_in_exports TRUE)
  elseif(_in_exports AND _line MATCHES "^[ \t]*([A-Za-z0-9_@]+)")
    list(APPEND _def_names ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT _def_names)
if(NOT _def_names STREQUAL _expected)
  message(SEND_ERROR "names of ${DEF}:\n  ${_def_names}\nexpected:\n  ${_expected}")
endif()

list(LENGTH _names _count)
message(STATUS "${DLL}: ${_count} export names")
