# build-win32/dist: the folder a Windows user gets (the program, the suite, the DLLs and README.txt), and
# build-win32/hashbench-<version>-win32.zip, which holds it as a folder hashbench-<version>-win32.
hashbench_version_resource(hashbench hashbench.exe "hashbench: a benchmark of CRC-32, CRC-32C and CityHash routines")

include(${PROJECT_SOURCE_DIR}/bindings/win32/Libraries.cmake)
hashbench_dll_files(dll_files)
hashbench_dll_targets(dll_targets)
set(dlls ${dll_files})
list(TRANSFORM dlls PREPEND ${CMAKE_BINARY_DIR}/)  # where every DLL of the build lies

# The suite beside the program, where it is built: its figures for the user's own machine.
set(programs $<TARGET_FILE:hashbench>)
set(program_targets hashbench)
if(HASHBENCH_BENCHMARKS)
  list(APPEND programs $<TARGET_FILE:hashbench_benchmarks>)
  list(APPEND program_targets hashbench_benchmarks)
endif()

set(HASHBENCH_DIST ${CMAKE_BINARY_DIR}/dist)
set(zip ${CMAKE_BINARY_DIR}/${HASHBENCH_DIST_NAME}.zip)
set(readme ${CMAKE_BINARY_DIR}/README-win32.txt)
# The suite's settings for the README's lines, make bench's (the Makefile passes its BENCH_ARGS).
set(HASHBENCH_SUITE_ARGS "" CACHE STRING "The arguments the README gives the suite")
configure_file(${PROJECT_SOURCE_DIR}/docs/README-win32.txt ${readme} @ONLY NEWLINE_STYLE CRLF)
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${HASHBENCH_DIST}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HASHBENCH_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy ${programs} ${dlls} ${HASHBENCH_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy ${readme} ${HASHBENCH_DIST}/README.txt
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip} ${CMAKE_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${HASHBENCH_DIST} ${CMAKE_BINARY_DIR}/zip/${HASHBENCH_DIST_NAME}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip
          ${HASHBENCH_DIST_NAME}
  COMMAND ${CMAKE_COMMAND} -E echo "The folder: ${HASHBENCH_DIST}; zipped: ${zip}"
  DEPENDS ${program_targets} ${dll_targets} ${readme}
  VERBATIM)
