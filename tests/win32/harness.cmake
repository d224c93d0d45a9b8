# The Linux harness of the Windows build: dist/hashbench.exe run under Wine as a user runs it.
find_package(GTest REQUIRED)
find_package(absl REQUIRED)  # abseil's CityHash, the independent reference for the CityHash rows
include(GoogleTest)
set(HASHBENCH_WINE_PREFIX "" CACHE PATH "The Wine prefix of the Windows build")
set(HASHBENCH_WIN32_STANDINS "${HASHBENCH_WIN32_DIST}/../tests/standin" CACHE PATH
    "The Windows build's stand-in DLLs")
set(HASHBENCH_WIN32_PLANTED "${HASHBENCH_WIN32_DIST}/../tests/planted" CACHE PATH
    "The Windows build's planted DLLs")

# The program's DLLs and entry points, for the cases that take them away.
include(${PROJECT_SOURCE_DIR}/bindings/win32/Libraries.cmake)
hashbench_write_entry_points(${CMAKE_CURRENT_BINARY_DIR}/win32/EntryPoints.inc)

# The harness's sources, all in one program.
add_executable(win32_binary_test
  win32/win32_binary_test.cpp
  win32/win32_console_test.cpp)
target_include_directories(win32_binary_test PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/win32)
target_link_libraries(win32_binary_test PRIVATE GTest::gtest_main hb_bench absl::city)
target_compile_definitions(win32_binary_test PRIVATE
  WIN32_DIST="${HASHBENCH_WIN32_DIST}" WIN32_STANDINS="${HASHBENCH_WIN32_STANDINS}"
  WIN32_PLANTED="${HASHBENCH_WIN32_PLANTED}"
  WINE_SH="${PROJECT_SOURCE_DIR}/tests/wine.sh" WINE_PREFIX="${HASHBENCH_WINE_PREFIX}")
# A case on a terminal (OnATerminal in its name) restarts the prefix's server there, which ends
# every other Wine program of the prefix: it runs alone.
gtest_discover_tests(win32_binary_test TEST_PREFIX win32. TEST_FILTER "-*OnATerminal*"
                     DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
gtest_discover_tests(win32_binary_test TEST_PREFIX win32. TEST_FILTER "*OnATerminal*"
                     DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
include(${CMAKE_CURRENT_LIST_DIR}/termination.cmake)
