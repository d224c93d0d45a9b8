# The field's peers that the suite times beside our routines, one line each in
# suite/peers/peers.tsv. A peer whose header or library is missing, that fails its known answers
# on this architecture (the table's "fails"), or that is named in HASHBENCH_LEAVE_OUT (e.g.
# -DHASHBENCH_LEAVE_OUT=farmhash;xxhash) is left out of the suite and of the tests, and the
# configure step says so. For each peer found: the target peer_NAME (its header and library), the
# header suite/peers/NAME.h (its rows and their known answers) and tests/peers/NAME_test.cpp.
set(HASHBENCH_LEAVE_OUT "" CACHE STRING "Peers to leave out of the suite and the tests, e.g. farmhash;xxhash")
set(peer_table ${PROJECT_SOURCE_DIR}/suite/peers/peers.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${peer_table})
file(STRINGS ${peer_table} peer_lines REGEX "^[a-z]")

# The table names architectures as Debian does.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(debian_arch arm64)
elseif(HASHBENCH_X86_64)
  set(debian_arch amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86|i[3-6]86)$")
  set(debian_arch i386)
else()
  set(debian_arch ${CMAKE_SYSTEM_PROCESSOR})
endif()

set(HASHBENCH_PEERS "")
set(left_out "")
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/win32_peers.cmake)
endif()
set(includes "")
set(peer_packages "")
set(peer_rows "")
set(peer_libraries "")
foreach(line IN LISTS peer_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 header)
  list(GET fields 2 library)
  list(GET fields 3 packages)
  list(GET fields 5 fails)
  list(GET fields 7 source)
  list(GET fields 8 lacks)
  string(REPLACE "," ";" fails "${fails}")
  string(REPLACE "," ";" lacks "${lacks}")
  string(TOUPPER "${name}" upper)
  # What a reader installs for the peer: its -dev package (the program's own: its header names it),
  # or on Windows the source package the suite builds it from.
  list(GET fields 3 first_package)
  string(REGEX REPLACE ",.*" "" first_package "${first_package}")
  if(WIN32)
    string(APPEND peer_packages "#define HASHBENCH_PACKAGE_${name} \"built in from Debian's ${source}\"\n")
  elseif(NOT first_package STREQUAL "-")
    string(APPEND peer_packages "#define HASHBENCH_PACKAGE_${name} \"${first_package}\"\n")
  endif()
  if(name IN_LIST HASHBENCH_LEAVE_OUT)
    list(APPEND left_out "${name} (HASHBENCH_LEAVE_OUT)")
    continue()
  endif()
  if(debian_arch IN_LIST fails)
    list(APPEND left_out "${name} (wrong on ${debian_arch})")
    continue()
  endif()
  if(WIN32 AND "win32" IN_LIST lacks)
    # The line after its nine fields (CMake's expressions have no counts).
    string(REPEAT "[^ \t]+[ \t]+" 9 fields_before)
    string(REGEX MATCH "^${fields_before}(.*)$" why "${line}")
    set(why "${CMAKE_MATCH_1}")
    list(APPEND left_out "${name} (not built for 32-bit Windows: ${why})")
    continue()
  endif()
  if(WIN32)
    # No Debian package for the target: the peer is built from its Debian source package.
    hashbench_win32_peer(${name} ${source} why)
    if(why)
      list(APPEND left_out "${name} (${why})")
      continue()
    endif()
  else()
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
  endif()
  list(APPEND HASHBENCH_PEERS ${name})
  string(APPEND includes "#include \"suite/peers/${name}.h\"\n")
  string(APPEND peer_rows " X(${name})")
  # A peer without packages of its own is the program's library, whose version the record names
  # already.
  if(NOT packages STREQUAL "-")
    string(APPEND peer_libraries " X(${name})")
  endif()
endforeach()

# The peers' platform parts: xxHash's own run-time choice of XXH3's code (scalar, SSE2, AVX2,
# AVX-512) and the vector state that wide code can leave behind exist on x86 only.
if(HASHBENCH_X86_64 OR debian_arch STREQUAL "i386")
  set(peers_platform_dir ${PROJECT_SOURCE_DIR}/suite/peers/x86_64)
else()
  set(peers_platform_dir ${PROJECT_SOURCE_DIR}/suite/peers/other)
endif()

list(JOIN left_out ", " HASHBENCH_PEERS_LEFT_OUT)
if(left_out)
  message(STATUS "Peers left out: ${HASHBENCH_PEERS_LEFT_OUT}")
else()
  set(HASHBENCH_PEERS_LEFT_OUT "none")
endif()

# abseil, the reference of our CityHash and the peer of it, is no line of the table, since every
# build has it; its package is named alike.
if(WIN32)
  string(APPEND peer_packages "#define HASHBENCH_PACKAGE_abseil \"built in from Debian's abseil\"\n")
else()
  string(APPEND peer_packages "#define HASHBENCH_PACKAGE_abseil \"libabsl-dev\"\n")
endif()

# Each peer's package, for its header's rows.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/suite/peers/packages.h CONTENT
"// Made by cmake/peers.cmake from suite/peers/peers.tsv: each peer's package, for its rows.
#pragma once

${peer_packages}")

# The peers found, for suite/peers/peers.h: their headers, and each name in an X-macro list.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/suite/peers/found.h CONTENT
"// Made by cmake/peers.cmake from suite/peers/peers.tsv: the peers found when this build was
// configured, for suite/peers/peers.h.
#pragma once

${includes}
#define HASHBENCH_PEERS_FOUND(X)${peer_rows}
#define HASHBENCH_PEER_LIBRARIES_FOUND(X)${peer_libraries}
#define HASHBENCH_PEERS_LEFT_OUT \"${HASHBENCH_PEERS_LEFT_OUT}\"
")
add_library(hb_peers INTERFACE)
target_include_directories(hb_peers INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated ${peers_platform_dir})
foreach(name IN LISTS HASHBENCH_PEERS)
  target_link_libraries(hb_peers INTERFACE peer_${name})
endforeach()
