# The examples of docs/calling-from-other-languages.md, run against the
# native library: each must print exactly the output the document shows.
if(NOT ZEOT_BUILD_TESTS)
  return()
endif()

set(ZEOT_EXAMPLES_DIR ${PROJECT_SOURCE_DIR}/docs/examples)
set(ZEOT_CALLING_DOC ${PROJECT_SOURCE_DIR}/docs/calling-from-other-languages.md)
set(_compare ${CMAKE_CURRENT_LIST_DIR}/scripts/run_and_compare.cmake)

# C, linked against the shared library.
add_executable(zeot_example_c ${ZEOT_EXAMPLES_DIR}/calling_from_c.c)
target_link_libraries(zeot_example_c PRIVATE zeot::zeot)
target_compile_options(zeot_example_c PRIVATE ${ZEOT_WARNINGS})
add_test(NAME docs_example_c
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:zeot_example_c>
          -DEXPECTED=${ZEOT_EXAMPLES_DIR}/calling_from_c.out -P ${_compare})
set(_shown ${ZEOT_EXAMPLES_DIR}/calling_from_c.out)

# Python, through ctypes.CDLL. Same calls, same output as the C example.
# (An instrumented library cannot be loaded into an uninstrumented
# interpreter or Fortran program: both run only in the plain build.)
find_package(Python3 COMPONENTS Interpreter)
if(ZEOT_SANITIZE)
  message(STATUS "sanitizer build: the Python and Fortran examples of the documentation are not run")
elseif(Python3_Interpreter_FOUND)
  add_test(NAME docs_example_python
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${Python3_EXECUTABLE}
            "-DARGS=${ZEOT_EXAMPLES_DIR}/calling_from_python.py|$<TARGET_FILE:zeot>"
            -DEXPECTED=${ZEOT_EXAMPLES_DIR}/calling_from_c.out -P ${_compare})
else()
  message(STATUS "python3 not found: the Python example of the documentation is not run")
endif()

# Fortran, through iso_c_binding, when gfortran is installed.
find_program(ZEOT_GFORTRAN NAMES gfortran)
if(ZEOT_SANITIZE)
elseif(ZEOT_GFORTRAN)
  set(_fortran_dir ${PROJECT_BINARY_DIR}/fortran-example)
  file(MAKE_DIRECTORY ${_fortran_dir})
  add_custom_command(
    OUTPUT ${_fortran_dir}/zeot_example_fortran
    COMMAND ${ZEOT_GFORTRAN} -O2 -Wall ${ZEOT_WERROR} ${ZEOT_EXAMPLES_DIR}/calling_from_fortran.F90
            -o ${_fortran_dir}/zeot_example_fortran
            -L$<TARGET_FILE_DIR:zeot> -lzeot -Wl,-rpath,$<TARGET_FILE_DIR:zeot>
    WORKING_DIRECTORY ${_fortran_dir}
    DEPENDS ${ZEOT_EXAMPLES_DIR}/calling_from_fortran.F90 zeot
    COMMENT "Building the Fortran example")
  add_custom_target(zeot_example_fortran ALL DEPENDS ${_fortran_dir}/zeot_example_fortran)
  add_test(NAME docs_example_fortran
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${_fortran_dir}/zeot_example_fortran
            -DEXPECTED=${ZEOT_EXAMPLES_DIR}/calling_from_fortran.out -P ${_compare})
  list(APPEND _shown ${ZEOT_EXAMPLES_DIR}/calling_from_fortran.out)
else()
  message(STATUS "gfortran not found: the Fortran example of the documentation is not run")
endif()

# The document shows each output as the examples print it.
list(APPEND _shown ${ZEOT_EXAMPLES_DIR}/calling_from_fortran.out)
list(REMOVE_DUPLICATES _shown)
string(REPLACE ";" "|" _shown "${_shown}")
add_test(NAME docs_examples_output_shown
  COMMAND ${CMAKE_COMMAND} -DDOCUMENT=${ZEOT_CALLING_DOC} "-DOUTPUTS=${_shown}"
          -P ${CMAKE_CURRENT_LIST_DIR}/scripts/check_docs_show_output.cmake)
