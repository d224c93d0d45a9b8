# The part of the Linux cross toolchain files that they share; each sets CMAKE_SYSTEM_PROCESSOR,
# HASHBENCH_TRIPLE (Debian's name of the target, that of its cross compiler and of its library
# directories) and HASHBENCH_HOST_ROOT (/ when the target's libraries are installed on the host as
# multiarch packages, empty otherwise), then includes this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${HASHBENCH_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${HASHBENCH_TRIPLE}-g++)
set(CMAKE_ASM_COMPILER ${HASHBENCH_TRIPLE}-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE ${HASHBENCH_TRIPLE})

# The target's packages that could not be installed, unpacked by the Makefile.
if(NOT HASHBENCH_SYSROOT)
  set(HASHBENCH_SYSROOT ${CMAKE_BINARY_DIR}/sysroot)
endif()
set(HASHBENCH_SYSROOT ${HASHBENCH_SYSROOT} CACHE PATH "The target's unpacked packages")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HASHBENCH_SYSROOT)

# Libraries and headers of the target only; programs (Python, patchelf) are the host's.
set(CMAKE_FIND_ROOT_PATH ${HASHBENCH_SYSROOT} /usr/${HASHBENCH_TRIPLE} ${HASHBENCH_HOST_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user runs the target's programs (test discovery, CTest, and the tests' own children): it
# looks up every file the program opens in the sysroot first, then on the host.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-${CMAKE_SYSTEM_PROCESSOR} -L ${HASHBENCH_SYSROOT})
