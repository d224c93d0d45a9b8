# arm64 with Debian's g++-aarch64-linux-gnu; the programs run under qemu-aarch64. The libraries
# are arm64's multiarch packages on the host, ISA-L's in the sysroot.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(HASHBENCH_TRIPLE aarch64-linux-gnu)
set(HASHBENCH_HOST_ROOT /)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
