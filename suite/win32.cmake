# Google Benchmark for 32-bit Windows, from Debian's source package (there is no MinGW build of
# it): a static library, without its own tests.
hashbench_source_dir(BENCHMARK_SOURCE_DIR benchmark REQUIRED)
get_filename_component(benchmark_dir_name ${BENCHMARK_SOURCE_DIR} NAME)
# Its version comes from git otherwise, and a source package has no git.
string(REGEX REPLACE "^benchmark-" "" GIT_VERSION ${benchmark_dir_name})
foreach(option BENCHMARK_ENABLE_TESTING BENCHMARK_ENABLE_GTEST_TESTS BENCHMARK_ENABLE_WERROR
               BENCHMARK_ENABLE_INSTALL BENCHMARK_INSTALL_DOCS BUILD_SHARED_LIBS)
  set(${option} OFF CACHE BOOL "" FORCE)
endforeach()
add_subdirectory(${BENCHMARK_SOURCE_DIR} ${CMAKE_BINARY_DIR}/benchmark EXCLUDE_FROM_ALL)
target_compile_options(benchmark PRIVATE -w)  # third-party code: its warnings are not ours
hashbench_built_from(benchmark benchmark)
hashbench_write_built_from()

# The versions of the DLLs' sources, for the record.
hashbench_source_dir(DEFLATE_SOURCE_DIR libdeflate REQUIRED)
set(HASHBENCH_SUITE_PLATFORM_INCLUDES ${HASHBENCH_WIN32_GENERATED}/.. ${DEFLATE_SOURCE_DIR})
