# The native shared library as it is installed: only the public C functions
# exported, a versioned soname (set on the target), `cmake --install` with a
# CMake package (find_package(zeot) gives zeot::zeot) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZEOT_PUBLIC_HEADER ${PROJECT_SOURCE_DIR}/include/zeot/zeot.h)

# The public functions are the declarations that start with ZEOT_API in the
# public header; every other symbol stays local to the library, including the
# standard-library template instantiations that carry default visibility.
file(STRINGS ${ZEOT_PUBLIC_HEADER} _zeot_api_lines REGEX "^ZEOT_API ")
set(ZEOT_PUBLIC_FUNCTIONS "")
foreach(_line IN LISTS _zeot_api_lines)
  if(_line MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\(")
    list(APPEND ZEOT_PUBLIC_FUNCTIONS ${CMAKE_MATCH_1})
  endif()
endforeach()
# The functions declared with ZEOT_NATIVE_API are public in the native library
# only: zeot32.dll, built without the C++ interface, does not carry them.
file(STRINGS ${ZEOT_PUBLIC_HEADER} _zeot_native_lines REGEX "^ZEOT_NATIVE_API ")
set(ZEOT_NATIVE_ONLY_FUNCTIONS "")
foreach(_line IN LISTS _zeot_native_lines)
  if(_line MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\(")
    list(APPEND ZEOT_NATIVE_ONLY_FUNCTIONS ${CMAKE_MATCH_1})
  endif()
endforeach()
list(APPEND ZEOT_PUBLIC_FUNCTIONS ${ZEOT_NATIVE_ONLY_FUNCTIONS})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZEOT_PUBLIC_HEADER})

if(CMAKE_SYSTEM_NAME MATCHES "Linux|BSD")
  set(_zeot_map "{\n  global:\n")
  foreach(_fn IN LISTS ZEOT_PUBLIC_FUNCTIONS)
    string(APPEND _zeot_map "    ${_fn};\n")
  endforeach()
  string(APPEND _zeot_map "  local:\n    *;\n};\n")
  set(ZEOT_VERSION_SCRIPT ${PROJECT_BINARY_DIR}/zeot.map)
  file(CONFIGURE OUTPUT ${ZEOT_VERSION_SCRIPT} CONTENT "${_zeot_map}")
  target_link_options(zeot PRIVATE "LINKER:--version-script=${ZEOT_VERSION_SCRIPT}")
  set_property(TARGET zeot APPEND PROPERTY LINK_DEPENDS ${ZEOT_VERSION_SCRIPT})
endif()

# ---- installation ----

# The installed library's RPATH is its own folder, where its fellow libraries
# are installed; the programs' is the top-level default ($ORIGIN/../lib).
set_target_properties(zeot PROPERTIES INSTALL_RPATH "$ORIGIN")

set(ZEOT_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zeot)

install(TARGETS zeot zeot_cpp EXPORT zeotTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${ZEOT_PUBLIC_HEADER} ${PROJECT_SOURCE_DIR}/include/zeot/zeot.hpp
  ${PROJECT_SOURCE_DIR}/include/zeot/mixed_refrigerant.hpp
  ${PROJECT_SOURCE_DIR}/include/zeot/chart.hpp
  ${PROJECT_SOURCE_DIR}/include/zeot/cycle.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zeot)
install(EXPORT zeotTargets NAMESPACE zeot:: DESTINATION ${ZEOT_INSTALL_CMAKEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zeotConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zeotConfig.cmake
  INSTALL_DESTINATION ${ZEOT_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zeotConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zeotConfig.cmake ${PROJECT_BINARY_DIR}/zeotConfigVersion.cmake
  DESTINATION ${ZEOT_INSTALL_CMAKEDIR})

# pkg-config: the prefix is found from the file's own place, so the installed
# tree can be moved (or installed with --prefix) and still be found.
foreach(_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    set(ZEOT_PC_${_dir} "${CMAKE_INSTALL_${_dir}}")
  else()
    set(ZEOT_PC_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ZEOT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _zeot_pc_up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" _zeot_pc_up "${_zeot_pc_up}")
  set(ZEOT_PC_PREFIX "\${pcfiledir}/${_zeot_pc_up}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/zeot.pc.in ${PROJECT_BINARY_DIR}/zeot.pc @ONLY)
# The C++ interface: the static zeot_cpp with the threads of its batch
# evaluation and the language level its header needs.
configure_file(${CMAKE_CURRENT_LIST_DIR}/zeot_cpp.pc.in ${PROJECT_BINARY_DIR}/zeot_cpp.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zeot.pc ${PROJECT_BINARY_DIR}/zeot_cpp.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# ---- tests ----

if(ZEOT_BUILD_TESTS)
  # Exported symbols and soname of the shared library.
  add_test(NAME zeot_native_exports
    COMMAND ${CMAKE_COMMAND}
      -DLIBRARY=$<TARGET_FILE:zeot>
      -DSONAME=$<TARGET_SONAME_FILE_NAME:zeot>
      -DNM=${CMAKE_NM}
      -DREADELF=${CMAKE_READELF}
      "-DPUBLIC_FUNCTIONS=${ZEOT_PUBLIC_FUNCTIONS}"
      "-DNATIVE_ONLY=${ZEOT_NATIVE_ONLY_FUNCTIONS}"
      -P ${CMAKE_CURRENT_LIST_DIR}/scripts/check_native_exports.cmake)

  # The static C++ interface holds neither the legacy C exports nor their
  # process-wide model instance and lock, and refers to none of them.
  add_test(NAME zeot_cpp_without_legacy_exports
    COMMAND ${CMAKE_COMMAND}
      -DNM=${CMAKE_NM}
      -DARCHIVE=$<TARGET_FILE:zeot_cpp>
      "-DLEGACY_OBJECTS=$<JOIN:$<TARGET_OBJECTS:zeot_legacy_objects>,|>"
      -P ${CMAKE_CURRENT_LIST_DIR}/scripts/check_cpp_archive.cmake)

  # Install to a scratch prefix in the build tree, then build and run a small
  # C host against the installed package from a scratch folder, once through
  # find_package(zeot) and once through pkg-config.
  # (Skipped in the sanitizer build, whose instrumented library only loads
  # into instrumented programs.)
  find_program(ZEOT_PKG_CONFIG NAMES pkg-config pkgconf)
endif()
if(ZEOT_BUILD_TESTS AND NOT ZEOT_SANITIZE)
  add_test(NAME zeot_installed_package
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DWORK_DIR=${PROJECT_BINARY_DIR}/package-test
      -DCONSUMER_DIR=${PROJECT_SOURCE_DIR}/tests/package
      -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
      -DC_COMPILER=${CMAKE_C_COMPILER}
      -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DPKG_CONFIG=${ZEOT_PKG_CONFIG}
      -DGENERATOR=${CMAKE_GENERATOR}
      -DREADELF=${CMAKE_READELF}
      -DBINDIR=${CMAKE_INSTALL_BINDIR}
      -P ${CMAKE_CURRENT_LIST_DIR}/scripts/check_installed_package.cmake)
  set_tests_properties(zeot_installed_package PROPERTIES TIMEOUT 300
    RESOURCE_LOCK zeot_build_tree_install)
endif()
