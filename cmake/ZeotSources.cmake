# The sources of the zeot core, for builds that compile it outside the
# top-level project (the Windows DLL, the fuzz harnesses). The list is the one
# the top-level project builds its object libraries from: every .cpp file of
# the five subsystem folders, the legacy exports among them.
function(zeot_core_sources out_var source_root)
  file(GLOB sources CONFIGURE_DEPENDS
    ${source_root}/src/databank/*.cpp
    ${source_root}/src/model/*.cpp
    ${source_root}/src/equilibrium/*.cpp
    ${source_root}/src/flash/*.cpp
    ${source_root}/src/interface/*.cpp)
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# The legacy C exports with their process-wide state (one model instance and
# the lock that serialises the calls): the part of the core that the native
# shared library and the Windows DLL publish and that the static C++ interface
# (zeot_cpp) must not carry. A new file with C entry points that run on the
# process-wide state (run_export) belongs in this list.
function(zeot_legacy_export_sources out_var source_root)
  set(${out_var} ${source_root}/src/interface/legacy_exports.cpp PARENT_SCOPE)
endfunction()
