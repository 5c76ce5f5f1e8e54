# Checks that every source of the core includes only its own folder and the
# folders below it, in the order
#   model -> databank -> equilibrium -> flash -> interface -> api
# (a file of src/flash may include model/, databank/, equilibrium/ and flash/
# headers, never interface/ or api/ ones). The public C header zeot/zeot.h,
# which holds the error codes, may be included anywhere; the public C++
# headers zeot/*.hpp (zeot.hpp, chart.hpp, cycle.hpp) only by the C++ interface
# (api). A quoted include of a
# folder this list does not know is an error too, so that a new folder gets
# its place in the order.
#   SOURCE_DIR  the folder that holds the layer folders (normally src/)
cmake_minimum_required(VERSION 3.20)
set(_layers model databank equilibrium flash interface api)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR '${SOURCE_DIR}' is not a folder")
endif()

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp"
     "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.c")
set(_violations 0)
set(_checked 0)
foreach(_file IN LISTS _files)
  string(REGEX MATCH "^[^/]+" _layer "${_file}")
  list(FIND _layers "${_layer}" _rank)
  if(_rank LESS 0)
    message(SEND_ERROR "${_file}: the folder '${_layer}' has no place in the layer order")
    math(EXPR _violations "${_violations} + 1")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _target "${_line}")
    math(EXPR _checked "${_checked} + 1")
    if(_target STREQUAL "zeot/zeot.h")
      continue()
    endif()
    if(_target MATCHES "^zeot/[a-z_]+\\.hpp$")
      if(NOT _layer STREQUAL "api")
        message(SEND_ERROR "${_file}: includes the public C++ header ${_target}, "
                           "which only the api layer may use")
        math(EXPR _violations "${_violations} + 1")
      endif()
      continue()
    endif()
    if(NOT _target MATCHES "/")
      message(SEND_ERROR "${_file}: '${_target}' is not named by its layer folder")
      math(EXPR _violations "${_violations} + 1")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" _target_layer "${_target}")
    list(FIND _layers "${_target_layer}" _target_rank)
    if(_target_rank LESS 0)
      message(SEND_ERROR "${_file}: includes ${_target} from the unknown folder '${_target_layer}'")
      math(EXPR _violations "${_violations} + 1")
    elseif(_target_rank GREATER _rank)
      message(SEND_ERROR "${_file}: ${_layer} includes ${_target} from the layer above, ${_target_layer}")
      math(EXPR _violations "${_violations} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH _files _count)
if(_violations GREATER 0)
  message(FATAL_ERROR "${_violations} include(s) against the layer order in ${_count} files")
endif()
if(_count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
message(STATUS "${_count} files, ${_checked} includes: every layer includes only itself and the layers below")
