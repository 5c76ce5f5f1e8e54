# The 32-bit Windows DLL zeot32.dll and its tests, in the same configure,
# build and ctest as the native library.
#
# When the i686 mingw-w64 compilers are installed, the windows/ project is
# cross-built as an external project (cmake/toolchain-i686-w64-mingw32.cmake)
# into <build>/windows: zeot32.dll from the same core sources, its import
# library, the Windows host test and the C example (and the Fortran example,
# with mingw-w64's gfortran). When wine is installed, the host test replays
# under wine the calls that the native library answered in the same test run,
# and compares; the examples print what they print natively.
option(ZEOT_BUILD_WINDOWS "Cross-build zeot32.dll and its tests when mingw-w64 for i686 is installed"
       ON)

# Native half of the parity test: the calls and the native library's answers,
# and the calls outside the contract (N outside 1..20, identifiers outside
# 1..48). Those are also made through the native library, a test of its own
# that runs in the sanitizer build too.
if(ZEOT_BUILD_TESTS)
  add_executable(zeot_parity_cases ${PROJECT_SOURCE_DIR}/windows/parity_cases.c)
  target_include_directories(zeot_parity_cases PRIVATE ${PROJECT_SOURCE_DIR}/windows)
  target_link_libraries(zeot_parity_cases PRIVATE zeot::zeot)
  target_compile_options(zeot_parity_cases PRIVATE ${ZEOT_WARNINGS})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/windows)
  add_test(NAME zeot_parity_cases
    COMMAND zeot_parity_cases ${PROJECT_BINARY_DIR}/windows/zeot_parity_cases.txt
            ${PROJECT_BINARY_DIR}/windows/zeot_outside_contract_cases.txt)
  set_tests_properties(zeot_parity_cases PROPERTIES FIXTURES_SETUP zeot_parity_cases)
  add_test(NAME zeot_outside_contract_native COMMAND zeot_parity_cases --call-outside-contract)

  # The same for the zeot_ functions: the calls and the native answers.
  add_executable(zeot_c_functions_cases ${PROJECT_SOURCE_DIR}/windows/c_functions_cases.c)
  target_include_directories(zeot_c_functions_cases PRIVATE ${PROJECT_SOURCE_DIR}/windows)
  target_link_libraries(zeot_c_functions_cases PRIVATE zeot)
  target_compile_options(zeot_c_functions_cases PRIVATE ${ZEOT_WARNINGS})
  add_test(NAME zeot_c_functions_cases
    COMMAND zeot_c_functions_cases ${PROJECT_BINARY_DIR}/windows/zeot_c_functions_cases.txt)
  set_tests_properties(zeot_c_functions_cases PROPERTIES FIXTURES_SETUP zeot_c_functions_cases)
endif()

if(NOT ZEOT_BUILD_WINDOWS)
  message(STATUS "Windows DLL: not built (ZEOT_BUILD_WINDOWS=OFF)")
  return()
endif()

find_program(ZEOT_MINGW_CXX NAMES i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++)
find_program(ZEOT_MINGW_OBJDUMP NAMES i686-w64-mingw32-objdump)
if(NOT ZEOT_MINGW_CXX OR NOT ZEOT_MINGW_OBJDUMP)
  message(STATUS "Windows DLL: mingw-w64 for i686 not found (package g++-mingw-w64-i686): "
                 "zeot32.dll and its tests are skipped")
  return()
endif()
message(STATUS "Windows DLL: zeot32.dll cross-built with ${ZEOT_MINGW_CXX}")

include(ExternalProject)
set(ZEOT_WINDOWS_BINARY_DIR ${PROJECT_BINARY_DIR}/windows)
set(ZEOT_DLL ${ZEOT_WINDOWS_BINARY_DIR}/zeot32.dll)
string(REPLACE ";" "|" _zeot_warnings "${ZEOT_WARNINGS}")
ExternalProject_Add(zeot_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/windows
  BINARY_DIR ${ZEOT_WINDOWS_BINARY_DIR}
  LIST_SEPARATOR |
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/toolchain-i686-w64-mingw32.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DZEOT_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DZEOT_WARNINGS=${_zeot_warnings}
    -DZEOT_WARNINGS_AS_ERRORS=${ZEOT_WARNINGS_AS_ERRORS}
  INSTALL_COMMAND ""
  # The sub-build checks its own dependencies (the core sources among them).
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${ZEOT_DLL} ${ZEOT_WINDOWS_BINARY_DIR}/zeot32_host_test.exe
                   ${ZEOT_WINDOWS_BINARY_DIR}/zeot32_c_functions_test.exe
                   ${ZEOT_WINDOWS_BINARY_DIR}/zeot32_calculate_test.exe
                   ${ZEOT_WINDOWS_BINARY_DIR}/calling_from_c.exe
                   ${ZEOT_WINDOWS_BINARY_DIR}/zeot32_golden_check.exe)

if(NOT ZEOT_BUILD_TESTS)
  return()
endif()

# The export table is the names of the module-definition file, no more and
# no fewer: the sixteen legacy names and two per zeot_ function of the public
# header, each plain name and its decorated name at one address.
add_test(NAME zeot32_export_table
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${ZEOT_MINGW_OBJDUMP} -DDLL=${ZEOT_DLL}
          -DDEF=${PROJECT_SOURCE_DIR}/windows/zeot32.def
          -DHEADER=${PROJECT_SOURCE_DIR}/include/zeot/zeot.h
          -P ${CMAKE_CURRENT_LIST_DIR}/scripts/check_dll_exports.cmake)
# The DLL and the host test (which loads it with LoadLibrary) need nothing but
# system DLLs.
add_test(NAME zeot32_runtime_imports
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${ZEOT_MINGW_OBJDUMP}
          "-DFILES=${ZEOT_DLL}|${ZEOT_WINDOWS_BINARY_DIR}/zeot32_host_test.exe|${ZEOT_WINDOWS_BINARY_DIR}/zeot32_c_functions_test.exe|${ZEOT_WINDOWS_BINARY_DIR}/zeot32_calculate_test.exe|${ZEOT_WINDOWS_BINARY_DIR}/zeot32_golden_check.exe"
          -P ${CMAKE_CURRENT_LIST_DIR}/scripts/check_dll_imports.cmake)

# The Fortran example of the documentation, built for Windows as the page
# says (stdcall interfaces by -DZEOT_STDCALL, the import library named as a
# file, the Fortran runtime linked in), when mingw-w64's gfortran is there.
find_program(ZEOT_MINGW_GFORTRAN NAMES i686-w64-mingw32-gfortran-win32 i686-w64-mingw32-gfortran)
if(ZEOT_MINGW_GFORTRAN)
  set(_fortran_exe ${ZEOT_WINDOWS_BINARY_DIR}/calling_from_fortran.exe)
  set(_fortran_modules ${PROJECT_BINARY_DIR}/windows-fortran-example)
  file(MAKE_DIRECTORY ${_fortran_modules})
  add_custom_command(
    OUTPUT ${_fortran_exe}
    COMMAND ${ZEOT_MINGW_GFORTRAN} -O2 -Wall ${ZEOT_WERROR} -DZEOT_STDCALL -J ${_fortran_modules}
            ${PROJECT_SOURCE_DIR}/docs/examples/calling_from_fortran.F90
            ${ZEOT_WINDOWS_BINARY_DIR}/libzeot32.dll.a -static -o ${_fortran_exe}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/examples/calling_from_fortran.F90 zeot_windows
    COMMENT "Building the Fortran example for Windows")
  add_custom_target(zeot32_example_fortran ALL DEPENDS ${_fortran_exe})
else()
  message(STATUS "Windows DLL: mingw-w64 gfortran not found (package gfortran-mingw-w64-i686): "
                 "the Windows build of the Fortran example is skipped")
endif()

find_program(ZEOT_WINE NAMES wine)
if(NOT ZEOT_WINE)
  message(STATUS "Windows DLL: wine not found (packages wine, wine32:i386): "
                 "zeot32.dll is built, its host tests are skipped")
  return()
endif()

# One wine prefix inside the build tree, made once by a fixture (the first
# start of wine in a fresh prefix takes a while); mono and gecko are not
# installed into it.
set(ZEOT_WINE_ENVIRONMENT
  WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix
  WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml=)
add_test(NAME zeot32_wine_prefix COMMAND ${ZEOT_WINE} wineboot --init)
set_tests_properties(zeot32_wine_prefix PROPERTIES
  ENVIRONMENT "${ZEOT_WINE_ENVIRONMENT}"
  FIXTURES_SETUP zeot32_wine
  TIMEOUT 600)

# The parity test: every call of the native table through both names of its
# export, with the host's floating-point exceptions unmasked.
add_test(NAME zeot32_wine_parity
  COMMAND ${ZEOT_WINE} zeot32_host_test.exe zeot32.dll zeot_parity_cases.txt
  WORKING_DIRECTORY ${ZEOT_WINDOWS_BINARY_DIR})
set_tests_properties(zeot32_wine_parity PROPERTIES
  ENVIRONMENT "${ZEOT_WINE_ENVIRONMENT}"
  FIXTURES_REQUIRED "zeot32_wine;zeot_parity_cases"
  TIMEOUT 900)

# The calls outside the contract: the DLL must return to the host, with its
# floating-point state restored, whatever it answers.
add_test(NAME zeot32_wine_outside_contract
  COMMAND ${ZEOT_WINE} zeot32_host_test.exe zeot32.dll zeot_outside_contract_cases.txt
  WORKING_DIRECTORY ${ZEOT_WINDOWS_BINARY_DIR})
set_tests_properties(zeot32_wine_outside_contract PROPERTIES
  ENVIRONMENT "${ZEOT_WINE_ENVIRONMENT}"
  FIXTURES_REQUIRED "zeot32_wine;zeot_parity_cases"
  TIMEOUT 900)

# The golden corpus (tests/golden) replayed through zeot32.dll, bit for bit:
# the answers recorded from the native library, except for the calls of the
# Windows overlay (win32-overlay.bin, in the same fixture), whose answers the
# DLL's math library (mingw-w64's exp, log and pow, msvcrt's tanh and log10)
# rounds differently in the last bits, and which are recorded from the DLL.
# The corpus is unpacked by the native test's fixture; wine reaches it by its
# path relative to the Windows build folder.
add_test(NAME zeot32_wine_golden_corpus
  COMMAND ${ZEOT_WINE} zeot32_golden_check.exe --overlay=../golden/win32-overlay.bin zeot32.dll
          ../golden/corpus.bin
  WORKING_DIRECTORY ${ZEOT_WINDOWS_BINARY_DIR})
set_tests_properties(zeot32_wine_golden_corpus PROPERTIES
  ENVIRONMENT "${ZEOT_WINE_ENVIRONMENT};${ZEOT_GOLDEN_MATH_ENVIRONMENT}"
  FIXTURES_REQUIRED "zeot32_wine;golden_corpus_file"
  TIMEOUT 900)

# The zeot_ functions through both names, stdcall, against the native answers.
add_test(NAME zeot32_wine_c_functions
  COMMAND ${ZEOT_WINE} zeot32_c_functions_test.exe zeot32.dll zeot_c_functions_cases.txt
  WORKING_DIRECTORY ${ZEOT_WINDOWS_BINARY_DIR})
set_tests_properties(zeot32_wine_c_functions PROPERTIES
  ENVIRONMENT "${ZEOT_WINE_ENVIRONMENT}"
  FIXTURES_REQUIRED "zeot32_wine;zeot_c_functions_cases"
  TIMEOUT 900)

# zeot_calculate and zeot_calculate_batch: the DLL's legacy answers bit for
# bit, the batch on Win32 threads, stdcall, the host's floating-point state kept.
add_test(NAME zeot32_wine_calculate
  COMMAND ${ZEOT_WINE} zeot32_calculate_test.exe zeot32.dll
  WORKING_DIRECTORY ${ZEOT_WINDOWS_BINARY_DIR})
set_tests_properties(zeot32_wine_calculate PROPERTIES
  ENVIRONMENT "${ZEOT_WINE_ENVIRONMENT}"
  FIXTURES_REQUIRED zeot32_wine
  TIMEOUT 900)

# The C example of the documentation, linked against the import library,
# prints under wine what it prints natively.
add_test(NAME zeot32_wine_example_c
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=${ZEOT_WINE} -DARGS=calling_from_c.exe
          -DWORKING_DIRECTORY=${ZEOT_WINDOWS_BINARY_DIR}
          -DEXPECTED=${PROJECT_SOURCE_DIR}/docs/examples/calling_from_c.out
          -P ${CMAKE_CURRENT_LIST_DIR}/scripts/run_and_compare.cmake)
set_tests_properties(zeot32_wine_example_c PROPERTIES
  ENVIRONMENT "${ZEOT_WINE_ENVIRONMENT}"
  FIXTURES_REQUIRED zeot32_wine
  TIMEOUT 900)

# The Fortran example likewise: its stdcall interfaces and the DLL agree.
if(ZEOT_MINGW_GFORTRAN)
  add_test(NAME zeot32_wine_example_fortran
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${ZEOT_WINE} -DARGS=calling_from_fortran.exe
            -DWORKING_DIRECTORY=${ZEOT_WINDOWS_BINARY_DIR}
            -DEXPECTED=${PROJECT_SOURCE_DIR}/docs/examples/calling_from_fortran.out
            -P ${CMAKE_CURRENT_LIST_DIR}/scripts/run_and_compare.cmake)
  set_tests_properties(zeot32_wine_example_fortran PROPERTIES
    ENVIRONMENT "${ZEOT_WINE_ENVIRONMENT}"
    FIXTURES_REQUIRED zeot32_wine
    TIMEOUT 900)
endif()
