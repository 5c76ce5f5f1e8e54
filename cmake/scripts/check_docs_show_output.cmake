# Checks that a document shows the output of each example exactly as the
# example prints it.
#   DOCUMENT  the Markdown file
#   OUTPUTS   the expected-output files of the examples, separated by '|'
cmake_minimum_required(VERSION 3.20)
file(READ ${DOCUMENT} _doc)
string(REPLACE "|" ";" _outputs "${OUTPUTS}")
foreach(_file IN LISTS _outputs)
  file(READ ${_file} _text)
  string(FIND "${_doc}" "${_text}" _at)
  if(_at EQUAL -1)
    message(SEND_ERROR "${DOCUMENT} does not show the output of ${_file} as it is")
  endif()
endforeach()
