# The sources of the zeot core, for builds that compile it outside the
# top-level project (the Windows DLL). The list is the one the top-level
# zeot_objects library uses: every .cpp file of the five subsystem folders.
function(zeot_core_sources out_var source_root)
  file(GLOB sources CONFIGURE_DEPENDS
    ${source_root}/src/databank/*.cpp
    ${source_root}/src/model/*.cpp
    ${source_root}/src/equilibrium/*.cpp
    ${source_root}/src/flash/*.cpp
    ${source_root}/src/interface/*.cpp)
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
