# Fails unless EXE imports Windows' own DLLs only: none of the hash DLLs of LIBRARIES, which the
# program loads itself from its own folder (a load-time import would be taken from wherever
# Windows' search order finds a DLL of that name, and run its DllMain first).
include(${LIBRARIES})
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${dump}")
list(TRANSFORM names REPLACE "^DLL Name: " "")
list(SORT names)
set(expected KERNEL32.dll msvcrt.dll)  # the program links statically: nothing of MinGW's
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "imports: ${names}; expected: ${expected}")
endif()
if(NOT dump MATCHES "Entry d 00000000 00000000 Delay Import Directory")
  message(FATAL_ERROR "${EXE} delay-loads a DLL: Windows' search order would find it")
endif()
message(STATUS "imports: ${names}")
