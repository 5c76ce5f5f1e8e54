# Builds the Windows archive with CPack into a scratch folder and checks it:
# exactly the expected members under one top folder, and the DLLs and the
# header in it the same bytes as the built and the source files.
#   CPACK         cpack
#   CONFIG        CPackWindowsConfig.cmake of the build tree
#   WORK_DIR      scratch folder (emptied first)
#   ARCHIVE_NAME  zeot-<version>-windows (the file and its top folder)
#   MEMBERS       the expected files below the top folder, separated by '|'
#   DLLS          the built DLLs, separated by '|'
#   HEADER        include/zeot/zeot.h
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${WORK_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}\n${err}")
endif()
set(zip ${WORK_DIR}/${ARCHIVE_NAME}.zip)
if(NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack made no ${zip}:\n${out}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip}
                RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot list ${zip}: ${err}")
endif()
string(REPLACE "\n" ";" listing "${listing}")
set(got "")
foreach(entry IN LISTS listing)
  if(entry STREQUAL "" OR entry MATCHES "/$")
    continue()
  endif()
  if(NOT entry MATCHES "^${ARCHIVE_NAME}/(.+)$")
    message(SEND_ERROR "member outside the top folder ${ARCHIVE_NAME}/: ${entry}")
    continue()
  endif()
  list(APPEND got ${CMAKE_MATCH_1})
endforeach()
string(REPLACE "|" ";" expected "${MEMBERS}")
list(SORT expected)
list(SORT got)
if(NOT got STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${got})
  set(extra ${got})
  list(REMOVE_ITEM extra ${expected})
  message(FATAL_ERROR "members of ${zip}:\n  missing: ${missing}\n  not expected: ${extra}")
endif()

# The packed files are the built ones.
file(MAKE_DIRECTORY ${WORK_DIR}/unpacked)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${WORK_DIR}/unpacked
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${zip}")
endif()
string(REPLACE "|" ";" dlls "${DLLS}")
foreach(f IN LISTS dlls HEADER)
  get_filename_component(name ${f} NAME)
  if(name STREQUAL "zeot.h")
    set(packed ${WORK_DIR}/unpacked/${ARCHIVE_NAME}/include/zeot/zeot.h)
  else()
    set(packed ${WORK_DIR}/unpacked/${ARCHIVE_NAME}/${name})
  endif()
  file(SHA256 ${f} want)
  file(SHA256 ${packed} have)
  if(NOT want STREQUAL have)
    message(FATAL_ERROR "${name} in the archive is not ${f}")
  endif()
endforeach()
list(LENGTH got count)
message(STATUS "${zip}: ${count} members as expected")
