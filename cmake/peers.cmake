# The field's peers that the suite times beside our routines, each from a Debian package. A peer
# whose header or library is missing (or that is named in HASHBENCH_LEAVE_OUT, e.g.
# -DHASHBENCH_LEAVE_OUT=farmhash;xxhash) is left out of the suite and of the tests, and the
# configure step says so. For each peer found: the target peer_NAME (its header and library), the
# header suite/peers/NAME.h (its rows and their known answers) and tests/peers/NAME_test.cpp.
#
# NAME|HEADER|LIBRARY. ISA-L is found by the program itself. Their Debian packages are listed
# in the Makefile, whose targets install them.
set(HASHBENCH_PEER_LIBRARIES
  "isal|isa-l/crc.h|isal"
  "xxhash|xxhash.h|xxhash"
  "farmhash|farmhash.h|farmhash"
  "murmurhash|murmurhash.h|murmurhash"
  "metrohash|metrohash/metrohash64.h|metrohash"
  "highwayhash|highwayhash/c_bindings.h|highwayhash")
set(HASHBENCH_LEAVE_OUT "" CACHE STRING "Peers to leave out of the suite and the tests, e.g. farmhash;xxhash")

set(HASHBENCH_PEERS "")
set(left_out "")
foreach(entry IN LISTS HASHBENCH_PEER_LIBRARIES)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 header)
  list(GET entry 2 library)
  string(TOUPPER "${name}" upper)
  if(name IN_LIST HASHBENCH_LEAVE_OUT)
    list(APPEND left_out "${name} (HASHBENCH_LEAVE_OUT)")
    continue()
  endif()
  find_path(HASHBENCH_${upper}_INCLUDE_DIR ${header})
  find_library(HASHBENCH_${upper}_LIBRARY ${library})
  if(NOT HASHBENCH_${upper}_INCLUDE_DIR OR NOT HASHBENCH_${upper}_LIBRARY)
    list(APPEND left_out "${name} (not found)")
    message(WARNING "The suite leaves out ${name}: ${header} or its library was not found (make bench installs its package)")
    continue()
  endif()
  add_library(peer_${name} INTERFACE)
  target_include_directories(peer_${name} INTERFACE ${HASHBENCH_${upper}_INCLUDE_DIR})
  target_link_libraries(peer_${name} INTERFACE ${HASHBENCH_${upper}_LIBRARY})
  list(APPEND HASHBENCH_PEERS ${name})
endforeach()

# xxHash's own run-time choice of XXH3's code (scalar, SSE2, AVX2, AVX-512) exists on x86 only.
if(TARGET peer_xxhash)
  if(HASHBENCH_X86_64)
    target_include_directories(peer_xxhash INTERFACE ${PROJECT_SOURCE_DIR}/suite/peers/x86_64)
  else()
    target_include_directories(peer_xxhash INTERFACE ${PROJECT_SOURCE_DIR}/suite/peers/other)
  endif()
endif()

list(JOIN left_out ", " HASHBENCH_PEERS_LEFT_OUT)
if(left_out)
  message(STATUS "Peers left out: ${HASHBENCH_PEERS_LEFT_OUT}")
else()
  set(HASHBENCH_PEERS_LEFT_OUT "none")
endif()

# The suite's and the tests' view of the peers found: every peer's rows in one table, and the
# libraries whose versions the record names.
set(includes "")
set(tables "")
set(libraries "")
foreach(name IN LISTS HASHBENCH_PEERS)
  string(APPEND includes "#include \"suite/peers/${name}.h\"\n")
  string(APPEND tables ", peers::${name}::Rows")
  # ISA-L is the program's own library, whose version the record names already.
  if(NOT name STREQUAL "isal")
    string(APPEND libraries "    peers::${name}::Library,\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/suite/peers/found.h CONTENT
"// Made by cmake/peers.cmake: the peers found when this build was configured.
#pragma once

#include <tuple>

#include \"suite/peers/abseil.h\"
#include \"suite/peers/known_answers.h\"
${includes}
namespace peers {

inline constexpr auto Rows = std::tuple_cat(abseil::Rows${tables});

inline constexpr Library Libraries[] = {
    abseil::Library,
${libraries}};

inline constexpr const char* LeftOut = \"${HASHBENCH_PEERS_LEFT_OUT}\";

}  // namespace peers
")
add_library(hb_peers INTERFACE)
target_include_directories(hb_peers INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
foreach(name IN LISTS HASHBENCH_PEERS)
  target_link_libraries(hb_peers INTERFACE peer_${name})
endforeach()
