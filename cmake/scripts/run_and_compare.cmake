# Runs a program and compares what it prints with a file of expected output.
#   PROGRAM   the program
#   ARGS      its arguments, separated by '|'
#   EXPECTED  file holding the expected standard output
#   WORKING_DIRECTORY  optional
# Carriage returns are dropped first (a Windows program under wine prints
# CR LF line ends).
cmake_minimum_required(VERSION 3.20)
string(REPLACE "|" ";" _args "${ARGS}")
if(NOT WORKING_DIRECTORY)
  set(WORKING_DIRECTORY ".")
endif()
execute_process(COMMAND ${PROGRAM} ${_args}
  WORKING_DIRECTORY ${WORKING_DIRECTORY}
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
string(REPLACE "\r" "" _out "${_out}")
message("${_out}")
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${_rc}\n${_err}")
endif()
file(READ ${EXPECTED} _expected)
if(NOT _out STREQUAL _expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n--- expected\n${_expected}--- got\n${_out}")
endif()
