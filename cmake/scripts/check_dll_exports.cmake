# Checks the export table of zeot32.dll (i686-w64-mingw32-objdump -p):
# exactly the sixteen names of the eight legacy exports plus the two names of
# every zeot_ function that the module-definition file lists, each plain name
# and its decorated stdcall name (_name@bytes) at one address; and the
# module-definition file against itself and the public header.
# With PLAIN_ONLY (zeot64.dll, x64: one calling convention, no decoration)
# the export table must be exactly the plain names of the same file.
#   OBJDUMP     i686-w64-mingw32-objdump (x86_64-w64-mingw32-objdump)
#   DLL         the built zeot32.dll (zeot64.dll)
#   DEF         windows/zeot32.def
#   HEADER      include/zeot/zeot.h (optional): its ZEOT_API zeot_ functions
#               must be the zeot_ functions of DEF
#   PLAIN_ONLY  ON for zeot64.dll
cmake_minimum_required(VERSION 3.20)
set(_legacy HTZEOT@24 THZEOT@24 TSZEOT@24 TLZEOT@24 PLZEOT@24 BUBZEOT@28 BUBTZEOT@32 DEWZEOT@24)

# ---- the module-definition file: "name = symbol" lines after EXPORTS ----
file(STRINGS ${DEF} _def_lines)
set(_in_exports FALSE)
set(_def_names "")
foreach(_line IN LISTS _def_lines)
  string(REGEX REPLACE ";.*" "" _line "${_line}")
  if(_line MATCHES "^[ \t]*EXPORTS")
    set(_in_exports TRUE)
  elseif(_in_exports AND _line MATCHES "^[ \t]*([A-Za-z0-9_@]+)[ \t]*=[ \t]*([A-Za-z0-9_@]+)[ \t]*$")
    list(APPEND _def_names ${CMAKE_MATCH_1})
    set(_def_symbol_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  elseif(_in_exports AND _line MATCHES "[^ \t]")
    message(SEND_ERROR "${DEF}: not a 'name = symbol' line: ${_line}")
  endif()
endforeach()

# Every entry point: the legacy eight, then each zeot_ function of the file,
# as name@bytes (the compiler's stdcall symbol).
set(_entries ${_legacy})
foreach(_name IN LISTS _def_names)
  if(_name MATCHES "^zeot_[a-z0-9_]+$")
    if(NOT _def_symbol_${_name} MATCHES "^${_name}@[0-9]+$")
      message(SEND_ERROR "${DEF}: ${_name} = ${_def_symbol_${_name}} is not its stdcall symbol")
    endif()
    list(APPEND _entries ${_def_symbol_${_name}})
  endif()
endforeach()

set(_expected "")
set(_zeot_functions "")
foreach(_e IN LISTS _entries)
  string(REGEX REPLACE "@.*" "" _plain ${_e})
  list(APPEND _expected ${_plain} _${_e})
  if(_plain MATCHES "^zeot_")
    list(APPEND _zeot_functions ${_plain})
  endif()
  # Both names of the file lead to the compiler's symbol.
  foreach(_n IN ITEMS ${_plain} _${_e})
    if(NOT "${_def_symbol_${_n}}" STREQUAL "${_e}")
      message(SEND_ERROR "${DEF}: ${_n} must be '${_n} = ${_e}' (is '${_def_symbol_${_n}}')")
    endif()
  endforeach()
endforeach()
list(SORT _expected)
set(_expected_plain "")
foreach(_e IN LISTS _entries)
  string(REGEX REPLACE "@.*" "" _plain ${_e})
  list(APPEND _expected_plain ${_plain})
endforeach()
list(SORT _expected_plain)

set(_sorted_def_names ${_def_names})
list(SORT _sorted_def_names)
if(NOT _sorted_def_names STREQUAL _expected)
  message(SEND_ERROR "names of ${DEF}:\n  ${_sorted_def_names}\nexpected the legacy sixteen and "
                     "two per zeot_ function:\n  ${_expected}")
endif()

# ---- the public header declares the same zeot_ functions ----
if(HEADER)
  file(STRINGS ${HEADER} _api_lines REGEX "^ZEOT_API ")
  set(_declared "")
  foreach(_line IN LISTS _api_lines)
    if(_line MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\(")
      set(_fn ${CMAKE_MATCH_1})
      if(_fn MATCHES "^zeot_")
        list(APPEND _declared ${_fn})
      endif()
    endif()
  endforeach()
  list(SORT _declared)
  set(_listed ${_zeot_functions})
  list(SORT _listed)
  if(NOT _declared STREQUAL _listed)
    message(SEND_ERROR "zeot_ functions of ${HEADER}:\n  ${_declared}\nbut ${DEF} exports:\n"
                       "  ${_listed}")
  endif()
endif()

# ---- the export table of the DLL ----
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
list(LENGTH _names _count)
list(LENGTH _zeot_functions _zeot_count)
if(PLAIN_ONLY)
  if(NOT _names STREQUAL _expected_plain)
    message(SEND_ERROR "export names of ${DLL}:\n  ${_names}\nexpected the plain names of "
                       "${DEF}:\n  ${_expected_plain}")
  endif()
  message(STATUS "${DLL}: ${_count} export names (8 legacy exports and ${_zeot_count} zeot_ "
                 "functions, one name each)")
  return()
endif()
if(NOT _names STREQUAL _expected)
  message(SEND_ERROR "export names of ${DLL}:\n  ${_names}\nexpected:\n  ${_expected}")
endif()

foreach(_e IN LISTS _entries)
  string(REGEX REPLACE "@.*" "" _plain ${_e})
  if(NOT _name_rva_${_plain} OR NOT "${_name_rva_${_plain}}" STREQUAL "${_name_rva__${_e}}")
    message(SEND_ERROR "${_plain} (${_name_rva_${_plain}}) and _${_e} (${_name_rva__${_e}}) "
                       "are not one entry")
  endif()
endforeach()

message(STATUS "${DLL}: ${_count} export names (8 legacy exports and ${_zeot_count} zeot_ "
               "functions, two names each)")
