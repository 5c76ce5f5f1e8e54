# The delivered forms of the library beyond the build tree: the installable
# native shared library (package config, pkg-config, public symbols), the
# examples of docs/calling-from-other-languages.md, the Windows DLLs with
# their tests under wine, and the Windows distribution (installation and the
# ZIP archive).
include(${CMAKE_CURRENT_LIST_DIR}/ZeotPackage.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ZeotExamples.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ZeotWindows.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ZeotWindowsPackage.cmake)
