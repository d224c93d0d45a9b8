# The Linux harness of the Windows build: dist/hashbench.exe run under Wine as a user runs it.
find_package(GTest REQUIRED)
find_package(absl REQUIRED)  # abseil's CityHash, the independent reference for the CityHash rows
include(GoogleTest)
set(HASHBENCH_WINE_PREFIX "" CACHE PATH "The Wine prefix of the Windows build")
set(HASHBENCH_WIN32_STANDINS "${HASHBENCH_WIN32_DIST}/../tests/standin" CACHE PATH
    "The Windows build's stand-in DLLs")

add_executable(win32_binary_test ${CMAKE_CURRENT_SOURCE_DIR}/win32/win32_binary_test.cpp)
target_include_directories(win32_binary_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(win32_binary_test PRIVATE GTest::gtest_main hb_bench absl::city)
target_compile_definitions(win32_binary_test PRIVATE
  WIN32_DIST="${HASHBENCH_WIN32_DIST}" WIN32_STANDINS="${HASHBENCH_WIN32_STANDINS}"
  WINE_SH="${PROJECT_SOURCE_DIR}/tests/wine.sh" WINE_PREFIX="${HASHBENCH_WINE_PREFIX}")
gtest_discover_tests(win32_binary_test TEST_PREFIX win32. DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
include(${CMAKE_CURRENT_LIST_DIR}/termination.cmake)
