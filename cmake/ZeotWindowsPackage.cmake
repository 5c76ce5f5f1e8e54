# The Windows distribution.
#
# Installation: where the DLLs were built, `cmake --install` puts them with
# their import libraries, the VBA module and the Windows README into
# <prefix>/share/zeot/windows (component windows), so that a Linux install
# can hand them on.
#
# The archive: CPack's ZIP generator packs the component windows_package
# alone, a tree for Windows users (README.md, zeot32.dll, zeot64.dll,
# include/zeot/zeot.h, vba/zeot.bas, lib/ with the import libraries, docs/):
#   cmake --build build --target zeot_windows_zip
#   (or: cpack --config build/CPackWindowsConfig.cmake -B build/package)
# gives build/package/zeot-<version>-windows.zip. The component is excluded
# from a plain `cmake --install`.
include(GNUInstallDirs)

if(NOT ZEOT_WINDOWS_DLLS)
  message(STATUS "Windows distribution: no DLL built, no installation of DLLs and no archive")
  return()
endif()

set(ZEOT_WINDOWS_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/zeot/windows)
set(ZEOT_WINDOWS_README ${PROJECT_SOURCE_DIR}/windows/README.md)
set(ZEOT_VBA_MODULE ${PROJECT_SOURCE_DIR}/windows/zeot.bas)
file(GLOB ZEOT_WINDOWS_DOCS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md
     ${PROJECT_SOURCE_DIR}/docs/*.svg)
file(GLOB ZEOT_WINDOWS_DOC_EXAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/examples/*)

# ---- cmake --install ----
install(FILES ${ZEOT_WINDOWS_DLLS} ${ZEOT_WINDOWS_IMPORT_LIBRARIES} ${ZEOT_VBA_MODULE}
              ${ZEOT_WINDOWS_README}
  DESTINATION ${ZEOT_WINDOWS_INSTALL_DIR}
  COMPONENT windows)

# ---- the ZIP archive ----
install(FILES ${ZEOT_WINDOWS_DLLS} ${ZEOT_WINDOWS_README}
  DESTINATION . COMPONENT windows_package EXCLUDE_FROM_ALL)
install(FILES ${ZEOT_PUBLIC_HEADER}
  DESTINATION include/zeot COMPONENT windows_package EXCLUDE_FROM_ALL)
install(FILES ${ZEOT_VBA_MODULE}
  DESTINATION vba COMPONENT windows_package EXCLUDE_FROM_ALL)
install(FILES ${ZEOT_WINDOWS_IMPORT_LIBRARIES}
  DESTINATION lib COMPONENT windows_package EXCLUDE_FROM_ALL)
install(FILES ${ZEOT_WINDOWS_DOCS}
  DESTINATION docs COMPONENT windows_package EXCLUDE_FROM_ALL)
install(FILES ${ZEOT_WINDOWS_DOC_EXAMPLES}
  DESTINATION docs/examples COMPONENT windows_package EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zeot)
set(CPACK_PACKAGE_VENDOR zeot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "zeot for Windows: zeot32.dll, zeot64.dll, the C header, the VBA module and the docs")
set(CPACK_PACKAGE_FILE_NAME zeot-${PROJECT_VERSION}-windows)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Only the Windows tree, whatever else the project installs.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};zeot;windows_package;/")
set(CPACK_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackWindowsConfig.cmake)
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackWindowsSourceConfig.cmake)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)

add_custom_target(zeot_windows_zip
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackWindowsConfig.cmake
          -B ${PROJECT_BINARY_DIR}/package
  COMMENT "Windows archive package/zeot-${PROJECT_VERSION}-windows.zip"
  VERBATIM)
add_dependencies(zeot_windows_zip ${ZEOT_WINDOWS_TARGETS})

# ---- test: build the archive and check its members ----
if(ZEOT_BUILD_TESTS)
  set(_members README.md include/zeot/zeot.h vba/zeot.bas)
  foreach(_f IN LISTS ZEOT_WINDOWS_DLLS)
    get_filename_component(_n ${_f} NAME)
    list(APPEND _members ${_n})
  endforeach()
  foreach(_f IN LISTS ZEOT_WINDOWS_IMPORT_LIBRARIES)
    get_filename_component(_n ${_f} NAME)
    list(APPEND _members lib/${_n})
  endforeach()
  foreach(_f IN LISTS ZEOT_WINDOWS_DOCS)
    get_filename_component(_n ${_f} NAME)
    list(APPEND _members docs/${_n})
  endforeach()
  foreach(_f IN LISTS ZEOT_WINDOWS_DOC_EXAMPLES)
    get_filename_component(_n ${_f} NAME)
    list(APPEND _members docs/examples/${_n})
  endforeach()
  string(REPLACE ";" "|" _members "${_members}")
  string(REPLACE ";" "|" _dlls "${ZEOT_WINDOWS_DLLS}")
  add_test(NAME zeot_windows_zip
    COMMAND ${CMAKE_COMMAND}
      -DCPACK=${CMAKE_CPACK_COMMAND}
      -DCONFIG=${PROJECT_BINARY_DIR}/CPackWindowsConfig.cmake
      -DWORK_DIR=${PROJECT_BINARY_DIR}/windows-zip-test
      -DARCHIVE_NAME=zeot-${PROJECT_VERSION}-windows
      "-DMEMBERS=${_members}"
      "-DDLLS=${_dlls}"
      -DHEADER=${ZEOT_PUBLIC_HEADER}
      -P ${CMAKE_CURRENT_LIST_DIR}/scripts/check_windows_zip.cmake)
  set_tests_properties(zeot_windows_zip PROPERTIES TIMEOUT 300 RESOURCE_LOCK zeot_windows_package)

  # cmake --install puts the DLLs (the built bytes), their import libraries,
  # the VBA module and the README into share/zeot/windows.
  set(_installed "")
  foreach(_f IN LISTS ZEOT_WINDOWS_DLLS ZEOT_WINDOWS_IMPORT_LIBRARIES ZEOT_VBA_MODULE
                      ZEOT_WINDOWS_README)
    get_filename_component(_n ${_f} NAME)
    list(APPEND _installed "${_f}=${ZEOT_WINDOWS_INSTALL_DIR}/${_n}")
  endforeach()
  string(REPLACE ";" "|" _installed "${_installed}")
  add_test(NAME zeot_windows_install
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DPREFIX=${PROJECT_BINARY_DIR}/windows-install-test
      "-DFILES=${_installed}"
      -P ${CMAKE_CURRENT_LIST_DIR}/scripts/check_windows_install.cmake)
  # cmake --install writes install_manifest.txt into the build tree.
  set_tests_properties(zeot_windows_install PROPERTIES RESOURCE_LOCK zeot_build_tree_install)
endif()
