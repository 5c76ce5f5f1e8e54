# Checks that Windows binaries import only from system DLLs, so that they run
# on a bare Windows with nothing beside them (no libgcc, libstdc++ or
# winpthread DLLs).
#   OBJDUMP  i686-w64-mingw32-objdump or x86_64-w64-mingw32-objdump
#   FILES    the binaries, separated by '|'
cmake_minimum_required(VERSION 3.20)
set(_system kernel32.dll msvcrt.dll)
string(REPLACE "|" ";" _files "${FILES}")
foreach(_file IN LISTS _files)
  execute_process(COMMAND ${OBJDUMP} -p ${_file} OUTPUT_VARIABLE _dump RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p failed on ${_file}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" _imports "${_dump}")
  set(_names "")
  foreach(_i IN LISTS _imports)
    string(REGEX REPLACE "DLL Name: *" "" _name "${_i}")
    string(STRIP "${_name}" _name)
    list(APPEND _names ${_name})
    string(TOLOWER "${_name}" _lower)
    if(NOT _lower IN_LIST _system)
      message(SEND_ERROR "${_file} imports ${_name}, which a bare Windows does not have")
    endif()
  endforeach()
  message(STATUS "${_file} imports: ${_names}")
endforeach()
