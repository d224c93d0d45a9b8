# build-win32/dist: the folder a Windows user gets, and build-win32/hashbench-win32.zip of it.
set(HASHBENCH_DIST ${CMAKE_BINARY_DIR}/dist)
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${HASHBENCH_DIST}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HASHBENCH_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:hashbench> $<TARGET_FILE:libcrc32_dll>
          ${CMAKE_BINARY_DIR}/zlib1.dll $<TARGET_FILE:libzlib1_dll> $<TARGET_FILE:CityHash_dll>
          ${HASHBENCH_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/README-win32.txt ${HASHBENCH_DIST}/README.txt
  # In the zip the files lie in a folder hashbench-win32, so unpacking makes that folder.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/hashbench-win32.zip ${CMAKE_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${HASHBENCH_DIST} ${CMAKE_BINARY_DIR}/zip/hashbench-win32
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip ${CMAKE_COMMAND} -E tar cf
          ${CMAKE_BINARY_DIR}/hashbench-win32.zip --format=zip hashbench-win32
  DEPENDS hashbench libcrc32_dll zlib1_dll libzlib1_dll CityHash_dll ${PROJECT_SOURCE_DIR}/docs/README-win32.txt
  VERBATIM)
