# Installs the build tree to a scratch prefix and builds the consumer program
# against the installed package, from a scratch copy of its sources, once with
# find_package(zeot) and once with pkg-config; runs both. Then checks the
# RPATHs of the installed library and programs ($ORIGIN-relative), installs
# the find_package consumer into the prefix's bin folder, moves the whole
# prefix elsewhere and runs the moved programs without LD_LIBRARY_PATH: each
# must load the moved prefix's libzeot.so.
#   BUILD_DIR     the configured and built zeot tree
#   WORK_DIR      scratch folder (emptied first)
#   CONSUMER_DIR  sources of the consumer (CMakeLists.txt, consumer.c)
#   LIBDIR        library folder below the prefix
#   C_COMPILER    compiler for the pkg-config build
#   CXX_COMPILER  C++ compiler for the pkg-config build of the C++ consumer
#   PKG_CONFIG    pkg-config program (empty: that half is reported as failed)
#   GENERATOR     CMake generator for the find_package build
#   READELF       readelf
#   BINDIR        program folder below the prefix
cmake_minimum_required(VERSION 3.20)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(source ${WORK_DIR}/consumer-src)
file(COPY ${CONSUMER_DIR}/CMakeLists.txt ${CONSUMER_DIR}/consumer.c ${CONSUMER_DIR}/consumer_cpp.cpp
     DESTINATION ${source})

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(f include/zeot/zeot.h include/zeot/zeot.hpp include/zeot/chart.hpp include/zeot/cycle.hpp ${LIBDIR}/cmake/zeot/zeotConfig.cmake ${LIBDIR}/pkgconfig/zeot.pc
          ${LIBDIR}/pkgconfig/zeot_cpp.pc)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The C++ interface carries its language level to its users.
file(READ ${prefix}/${LIBDIR}/cmake/zeot/zeotTargets.cmake targets)
if(NOT targets MATCHES "INTERFACE_COMPILE_FEATURES \"cxx_std_17\"")
  message(FATAL_ERROR "the installed zeot::zeot_cpp does not require cxx_std_17")
endif()

# find_package(zeot) and zeot::zeot.
run(${CMAKE_COMMAND} -S ${source} -B ${WORK_DIR}/with-cmake -G "${GENERATOR}"
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
file(STRINGS ${WORK_DIR}/with-cmake/CMakeCache.txt found REGEX "^zeot_DIR:")
if(NOT found STREQUAL "zeot_DIR:PATH=${prefix}/${LIBDIR}/cmake/zeot")
  message(FATAL_ERROR "find_package(zeot) did not take the scratch install: ${found}")
endif()
run(${CMAKE_COMMAND} --build ${WORK_DIR}/with-cmake)
run(${WORK_DIR}/with-cmake/zeot_consumer)
message(STATUS "find_package(zeot): ${run_output}")
run(${WORK_DIR}/with-cmake/zeot_consumer_cpp)
message(STATUS "find_package(zeot), C++: ${run_output}")

# pkg-config zeot.
if(NOT PKG_CONFIG)
  message(FATAL_ERROR "pkg-config not found")
endif()
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} ${prefix}/${LIBDIR}/pkgconfig)
run(${PKG_CONFIG} --cflags zeot)
separate_arguments(cflags UNIX_COMMAND "${run_output}")
run(${PKG_CONFIG} --libs zeot)
separate_arguments(libs UNIX_COMMAND "${run_output}")
run(${PKG_CONFIG} --variable=libdir zeot)
string(STRIP "${run_output}" libdir)
file(MAKE_DIRECTORY ${WORK_DIR}/with-pkg-config)
run(${C_COMPILER} ${cflags} ${source}/consumer.c -o ${WORK_DIR}/with-pkg-config/zeot_consumer
    ${libs} -Wl,-rpath,${libdir})
run(${WORK_DIR}/with-pkg-config/zeot_consumer)
message(STATUS "pkg-config zeot: ${run_output}")

# pkg-config zeot_cpp: the C++ consumer, built with no standard of its own.
run(${PKG_CONFIG} --cflags zeot_cpp)
separate_arguments(cxxflags UNIX_COMMAND "${run_output}")
run(${PKG_CONFIG} --libs zeot_cpp)
separate_arguments(cxxlibs UNIX_COMMAND "${run_output}")
run(${CXX_COMPILER} ${cxxflags} ${source}/consumer_cpp.cpp
    -o ${WORK_DIR}/with-pkg-config/zeot_consumer_cpp ${cxxlibs})
run(${WORK_DIR}/with-pkg-config/zeot_consumer_cpp)
message(STATUS "pkg-config zeot_cpp: ${run_output}")

# ---- RPATH: the installed tree works from wherever it is, without
# LD_LIBRARY_PATH ----

# RUNPATH (or RPATH) entries of an ELF file.
function(runpath file out)
  run(${READELF} -d ${file})
  string(REGEX MATCH "\\(R(UN)?PATH\\)[^[]*\\[([^]]*)\\]" _m "${run_output}")
  set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()
file(RELATIVE_PATH bin_to_lib /prefix/${BINDIR} /prefix/${LIBDIR})
file(GLOB library ${prefix}/${LIBDIR}/libzeot.so.*.*.*)
runpath(${library} rp)
if(NOT rp STREQUAL "$ORIGIN")
  message(FATAL_ERROR "${library}: RUNPATH '${rp}', expected '$ORIGIN'")
endif()
runpath(${prefix}/${BINDIR}/zeot rp)
if(NOT rp STREQUAL "$ORIGIN/${bin_to_lib}")
  message(FATAL_ERROR "${prefix}/${BINDIR}/zeot: RUNPATH '${rp}', expected '$ORIGIN/${bin_to_lib}'")
endif()

run(${CMAKE_COMMAND} --install ${WORK_DIR}/with-cmake --prefix ${prefix})
set(moved ${WORK_DIR}/moved-prefix)
file(RENAME ${prefix} ${moved})
find_program(LDD ldd)
foreach(program ${moved}/${BINDIR}/zeot_consumer ${moved}/${BINDIR}/zeot)
  if(program MATCHES "zeot_consumer$")
    run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${program})
  else()
    run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${program} --version)
  endif()
  message(STATUS "moved ${program}: ${run_output}")
endforeach()
if(LDD)
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${LDD} ${moved}/${BINDIR}/zeot_consumer)
  string(REGEX MATCH "libzeot\\.so\\.[0-9]+ => ([^ ]+)" _m "${run_output}")
  get_filename_component(loaded "${CMAKE_MATCH_1}" DIRECTORY)
  get_filename_component(loaded "${loaded}" REALPATH)
  get_filename_component(expected "${moved}/${LIBDIR}" REALPATH)
  if(NOT loaded STREQUAL expected)
    message(FATAL_ERROR "the moved zeot_consumer loads libzeot from '${loaded}', not ${expected}:\n"
                        "${run_output}")
  endif()
endif()
