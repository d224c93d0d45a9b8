# Big-endian s390x with Debian's g++-s390x-linux-gnu; the programs run under qemu-s390x. Every
# library, the C library included, comes from the sysroot.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(HASHBENCH_TRIPLE s390x-linux-gnu)
set(HASHBENCH_HOST_ROOT "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
