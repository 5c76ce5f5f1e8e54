# The delivered forms of the library beyond the build tree: the installable
# native shared library (package config, pkg-config, public symbols), the
# examples of docs/calling-from-other-languages.md, and the 32-bit Windows DLL
# with its tests under wine.
include(${CMAKE_CURRENT_LIST_DIR}/ZeotPackage.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ZeotExamples.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ZeotWindows.cmake)
