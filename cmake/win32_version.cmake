# The project's version on Windows: in a version resource (made by windres) of each file we
# build, with a description, which Windows shows in the file's properties; and in the name of the
# folder a user gets, and of its zip.
enable_language(RC)
set(HASHBENCH_DIST_NAME hashbench-${PROJECT_VERSION}-win32)

# TARGET gets a VERSIONINFO naming it FILE_NAME (hashbench.exe, CityHash.dll, ...), with DESCRIPTION.
function(hashbench_version_resource target file_name description)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(file_type VFT_APP)
  else()
    set(file_type VFT_DLL)
  endif()
  get_filename_component(internal_name ${file_name} NAME_WE)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
