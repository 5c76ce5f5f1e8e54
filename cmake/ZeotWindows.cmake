# The Windows DLLs zeot32.dll (x86) and zeot64.dll (x64) and their tests, in
# the same configure, build and ctest as the native library.
#
# Where Debian's mingw-w64 compilers for a target are installed, the windows/
# project is cross-built for it as an external project
# (cmake/toolchain-i686-w64-mingw32.cmake into <build>/windows,
# cmake/toolchain-x86_64-w64-mingw32.cmake into <build>/windows64): the DLL
# from the same core sources, its import library, the Windows host tests and
# the C example. Where wine (wine32 for zeot32.dll, wine64 for zeot64.dll) is
# installed, the host tests replay under it the calls that the native library
# answered in the same test run, and compare.
option(ZEOT_BUILD_WINDOWS
       "Cross-build zeot32.dll and zeot64.dll and their tests where mingw-w64 is installed" ON)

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

# The VBA module (windows/zeot.bas) cannot run here: its Declare statements
# are checked against the public header and the export list instead (names,
# argument counts and kinds, both Office word sizes, the calls it makes).
if(ZEOT_BUILD_TESTS AND ZEOT_PYTHON3)
  add_test(NAME zeot_vba_declarations
    COMMAND ${ZEOT_PYTHON3} ${PROJECT_SOURCE_DIR}/windows/check_vba_module.py
            ${PROJECT_SOURCE_DIR}/windows/zeot.bas ${PROJECT_SOURCE_DIR}/include/zeot/zeot.h
            ${PROJECT_SOURCE_DIR}/windows/zeot32.def)
endif()

if(NOT ZEOT_BUILD_WINDOWS)
  message(STATUS "Windows DLLs: not built (ZEOT_BUILD_WINDOWS=OFF)")
  return()
endif()

include(ExternalProject)
string(REPLACE ";" "|" _zeot_warnings "${ZEOT_WARNINGS}")
# The DLLs that were built and their import libraries, for installation and
# the Windows package (cmake/ZeotWindowsPackage.cmake).
set(ZEOT_WINDOWS_DLLS "")
set(ZEOT_WINDOWS_IMPORT_LIBRARIES "")
set(ZEOT_WINDOWS_TARGETS "")

# One wine prefix per word size inside the build tree, each made once by a
# fixture (the first start of wine in a fresh prefix takes a while); mono and
# gecko are not installed into them. zeot32.dll runs in a prefix of the
# 32-bit wine, zeot64.dll in a 64-bit one (WINEARCH=win64) of wine64.
set(ZEOT_WINE_DLL_OVERRIDES WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)

# zeot_windows_dll(<bits> <triplet> <wine program name>...): cross-builds
# windows/ for one target and adds the tests of its DLL.
function(zeot_windows_dll bits triplet)
  set(dll_name zeot${bits})
  find_program(ZEOT_MINGW${bits}_CXX NAMES ${triplet}-g++-win32 ${triplet}-g++)
  find_program(ZEOT_MINGW${bits}_OBJDUMP NAMES ${triplet}-objdump)
  set(cxx ${ZEOT_MINGW${bits}_CXX})
  set(objdump ${ZEOT_MINGW${bits}_OBJDUMP})
  if(bits EQUAL 32)
    set(package g++-mingw-w64-i686)
    set(binary_dir ${PROJECT_BINARY_DIR}/windows)
  else()
    set(package g++-mingw-w64-x86-64)
    set(binary_dir ${PROJECT_BINARY_DIR}/windows64)
  endif()
  if(NOT cxx OR NOT objdump)
    message(STATUS "Windows DLL: mingw-w64 for ${triplet} not found (package ${package}): "
                   "${dll_name}.dll and its tests are skipped")
    return()
  endif()
  message(STATUS "Windows DLL: ${dll_name}.dll cross-built with ${cxx}")

  set(dll ${binary_dir}/${dll_name}.dll)
  set(programs ${binary_dir}/${dll_name}_host_test.exe ${binary_dir}/${dll_name}_c_functions_test.exe
               ${binary_dir}/${dll_name}_calculate_test.exe ${binary_dir}/${dll_name}_golden_check.exe)
  if(bits EQUAL 32)
    set(external zeot_windows)
  else()
    set(external zeot_windows64)
  endif()
  ExternalProject_Add(${external}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/windows
    BINARY_DIR ${binary_dir}
    LIST_SEPARATOR |
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-${triplet}.cmake
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DZEOT_SOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DZEOT_WARNINGS=${_zeot_warnings}
      -DZEOT_WARNINGS_AS_ERRORS=${ZEOT_WARNINGS_AS_ERRORS}
    INSTALL_COMMAND ""
    # The sub-build checks its own dependencies (the core sources among them).
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${dll} ${binary_dir}/lib${dll_name}.dll.a ${programs}
                     ${binary_dir}/calling_from_c.exe)
  set(ZEOT_WINDOWS_DLLS ${ZEOT_WINDOWS_DLLS} ${dll} PARENT_SCOPE)
  set(ZEOT_WINDOWS_IMPORT_LIBRARIES ${ZEOT_WINDOWS_IMPORT_LIBRARIES}
      ${binary_dir}/lib${dll_name}.dll.a PARENT_SCOPE)
  set(ZEOT_WINDOWS_TARGETS ${ZEOT_WINDOWS_TARGETS} ${external} PARENT_SCOPE)

  if(NOT ZEOT_BUILD_TESTS)
    return()
  endif()

  # The export table is the names of the module-definition file, no more and
  # no fewer: zeot32.dll, the sixteen legacy names and two per zeot_ function
  # of the public header, each plain name and its decorated name at one
  # address; zeot64.dll, the plain names alone.
  if(bits EQUAL 32)
    set(plain_only OFF)
  else()
    set(plain_only ON)
  endif()
  add_test(NAME ${dll_name}_export_table
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${objdump} -DDLL=${dll}
            -DDEF=${PROJECT_SOURCE_DIR}/windows/zeot32.def
            -DHEADER=${PROJECT_SOURCE_DIR}/include/zeot/zeot.h
            -DPLAIN_ONLY=${plain_only}
            -P ${PROJECT_SOURCE_DIR}/cmake/scripts/check_dll_exports.cmake)
  # The DLL and the host tests (which load it with LoadLibrary) need nothing
  # but system DLLs.
  string(REPLACE ";" "|" files "${dll};${programs}")
  add_test(NAME ${dll_name}_runtime_imports
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${objdump} "-DFILES=${files}"
            -P ${PROJECT_SOURCE_DIR}/cmake/scripts/check_dll_imports.cmake)

  if(bits EQUAL 32)
    find_program(ZEOT_WINE NAMES wine)
    set(wine ${ZEOT_WINE})
    set(wine_packages "wine, wine32:i386")
    set(environment WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix ${ZEOT_WINE_DLL_OVERRIDES})
    # The 32-bit tests keep their historical names.
    set(prefix_test zeot32_wine_prefix)
  else()
    # Debian's wine64 loader is not on PATH (/usr/bin/wine starts the 32-bit
    # one when both are installed).
    find_program(ZEOT_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine)
    set(wine ${ZEOT_WINE64})
    set(wine_packages "wine64")
    set(environment WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix64 WINEARCH=win64
                    ${ZEOT_WINE_DLL_OVERRIDES})
    set(prefix_test zeot64_wine_prefix)
  endif()
  if(NOT wine)
    message(STATUS "Windows DLL: wine not found for ${dll_name}.dll (packages ${wine_packages}): "
                   "${dll_name}.dll is built, its host tests are skipped")
    return()
  endif()

  add_test(NAME ${prefix_test} COMMAND ${wine} wineboot --init)
  set_tests_properties(${prefix_test} PROPERTIES
    ENVIRONMENT "${environment}"
    FIXTURES_SETUP ${dll_name}_wine
    TIMEOUT 600)

  # The parity test: every call of the native table through every name of
  # its export, with the host's floating-point exceptions unmasked.
  add_test(NAME ${dll_name}_wine_parity
    COMMAND ${wine} ${dll_name}_host_test.exe ${dll_name}.dll ../windows/zeot_parity_cases.txt
    WORKING_DIRECTORY ${binary_dir})
  set_tests_properties(${dll_name}_wine_parity PROPERTIES
    ENVIRONMENT "${environment}"
    FIXTURES_REQUIRED "${dll_name}_wine;zeot_parity_cases"
    TIMEOUT 900)

  # The calls outside the contract: the DLL must return to the host, with its
  # floating-point state restored, whatever it answers.
  add_test(NAME ${dll_name}_wine_outside_contract
    COMMAND ${wine} ${dll_name}_host_test.exe ${dll_name}.dll
            ../windows/zeot_outside_contract_cases.txt
    WORKING_DIRECTORY ${binary_dir})
  set_tests_properties(${dll_name}_wine_outside_contract PROPERTIES
    ENVIRONMENT "${environment}"
    FIXTURES_REQUIRED "${dll_name}_wine;zeot_parity_cases"
    TIMEOUT 900)

  # The golden corpus (tests/golden) replayed through the DLL, bit for bit:
  # the answers recorded from the native library, except for the calls of the
  # DLL's overlay (win32-overlay.bin, win64-overlay.bin, in the same fixture),
  # whose answers the DLL's math library (mingw-w64's exp, log and pow,
  # msvcrt's tanh and log10) rounds differently in the last bits, and which
  # are recorded from the DLL; those must still lie within 1e-13 relative of
  # the native answers. The corpus is unpacked by the native test's fixture;
  # wine reaches it by its path relative to the Windows build folder.
  add_test(NAME ${dll_name}_wine_golden_corpus
    COMMAND ${wine} ${dll_name}_golden_check.exe --overlay=../golden/win${bits}-overlay.bin
            --overlay-tolerance=1e-13 ${dll_name}.dll ../golden/corpus.bin
    WORKING_DIRECTORY ${binary_dir})
  set_tests_properties(${dll_name}_wine_golden_corpus PROPERTIES
    ENVIRONMENT "${environment};${ZEOT_GOLDEN_MATH_ENVIRONMENT}"
    FIXTURES_REQUIRED "${dll_name}_wine;golden_corpus_file"
    TIMEOUT 900)

  # The zeot_ functions through every name, against the native answers.
  add_test(NAME ${dll_name}_wine_c_functions
    COMMAND ${wine} ${dll_name}_c_functions_test.exe ${dll_name}.dll
            ../windows/zeot_c_functions_cases.txt
    WORKING_DIRECTORY ${binary_dir})
  set_tests_properties(${dll_name}_wine_c_functions PROPERTIES
    ENVIRONMENT "${environment}"
    FIXTURES_REQUIRED "${dll_name}_wine;zeot_c_functions_cases"
    TIMEOUT 900)

  # The C example of the documentation, linked against the import library,
  # prints under wine what it prints natively.
  add_test(NAME ${dll_name}_wine_example_c
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${wine} -DARGS=calling_from_c.exe
            -DWORKING_DIRECTORY=${binary_dir}
            -DEXPECTED=${PROJECT_SOURCE_DIR}/docs/examples/calling_from_c.out
            -P ${PROJECT_SOURCE_DIR}/cmake/scripts/run_and_compare.cmake)
  set_tests_properties(${dll_name}_wine_example_c PROPERTIES
    ENVIRONMENT "${environment}"
    FIXTURES_REQUIRED ${dll_name}_wine
    TIMEOUT 900)

  # zeot_calculate and zeot_calculate_batch: the DLL's legacy answers bit for
  # bit, the batch on Win32 threads, the host's floating-point state kept.
  add_test(NAME ${dll_name}_wine_calculate
    COMMAND ${wine} ${dll_name}_calculate_test.exe ${dll_name}.dll
    WORKING_DIRECTORY ${binary_dir})
  set_tests_properties(${dll_name}_wine_calculate PROPERTIES
    ENVIRONMENT "${environment}"
    FIXTURES_REQUIRED ${dll_name}_wine
    TIMEOUT 900)

  # The Fortran example of the documentation, built for 32-bit Windows as the
  # page says (stdcall interfaces by -DZEOT_STDCALL, the import library named
  # as a file, the Fortran runtime linked in), when mingw-w64's gfortran is
  # there; under wine it prints what it prints natively.
  if(bits EQUAL 32)
    find_program(ZEOT_MINGW_GFORTRAN NAMES i686-w64-mingw32-gfortran-win32 i686-w64-mingw32-gfortran)
    if(ZEOT_MINGW_GFORTRAN)
      set(fortran_exe ${binary_dir}/calling_from_fortran.exe)
      set(fortran_modules ${PROJECT_BINARY_DIR}/windows-fortran-example)
      file(MAKE_DIRECTORY ${fortran_modules})
      add_custom_command(
        OUTPUT ${fortran_exe}
        COMMAND ${ZEOT_MINGW_GFORTRAN} -O2 -Wall ${ZEOT_WERROR} -DZEOT_STDCALL -J ${fortran_modules}
                ${PROJECT_SOURCE_DIR}/docs/examples/calling_from_fortran.F90
                ${binary_dir}/libzeot32.dll.a -static -o ${fortran_exe}
        DEPENDS ${PROJECT_SOURCE_DIR}/docs/examples/calling_from_fortran.F90 ${external}
        COMMENT "Building the Fortran example for Windows")
      add_custom_target(zeot32_example_fortran ALL DEPENDS ${fortran_exe})
      add_test(NAME zeot32_wine_example_fortran
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=${wine} -DARGS=calling_from_fortran.exe
                -DWORKING_DIRECTORY=${binary_dir}
                -DEXPECTED=${PROJECT_SOURCE_DIR}/docs/examples/calling_from_fortran.out
                -P ${PROJECT_SOURCE_DIR}/cmake/scripts/run_and_compare.cmake)
      set_tests_properties(zeot32_wine_example_fortran PROPERTIES
        ENVIRONMENT "${environment}"
        FIXTURES_REQUIRED ${dll_name}_wine
        TIMEOUT 900)
    else()
      message(STATUS "Windows DLL: mingw-w64 gfortran not found (package gfortran-mingw-w64-i686): "
                     "the Windows build of the Fortran example is skipped")
    endif()
  endif()
endfunction()

zeot_windows_dll(32 i686-w64-mingw32)
zeot_windows_dll(64 x86_64-w64-mingw32)
