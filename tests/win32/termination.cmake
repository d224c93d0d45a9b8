# A crash, an interrupt and a full output under Wine. In the Windows build: zlib1.dll as a stand-in
# that misbehaves at one call (tests/faulting_library.c) and a launcher that appends a program's
# output to a file Windows opened; in runtime_test: a torn line cut back from a real file; in
# the harness: its cases.
if(WIN32)
  add_library(faulting_zlib1 SHARED ${PROJECT_SOURCE_DIR}/tests/faulting_library.c
              ${PROJECT_SOURCE_DIR}/tests/faulting_library_win32.c)
  target_include_directories(faulting_zlib1 PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(faulting_zlib1 PROPERTIES OUTPUT_NAME zlib1 PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/faulting)
  target_link_options(faulting_zlib1 PRIVATE -static-libgcc)
  add_executable(append_output ${CMAKE_CURRENT_LIST_DIR}/append_output.c)
  set_target_properties(append_output PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tools)
  target_link_options(append_output PRIVATE -static)
  target_sources(runtime_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cut_back_win32_test.cpp)
else()
  target_sources(win32_binary_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/termination_win32_test.cpp)
  target_compile_definitions(win32_binary_test PRIVATE
    WIN32_FAULTING_ZLIB1="${HASHBENCH_WIN32_DIST}/../tests/faulting/zlib1.dll"
    WIN32_APPEND_OUTPUT="${HASHBENCH_WIN32_DIST}/../tests/tools/append_output.exe")
endif()
