# The suite's peers for 32-bit Windows, each built from its Debian source package (the table's
# "source", fetched into HASHBENCH_WIN32_SOURCES, see win32_sources.cmake) the way Debian builds
# it for Linux; the source package's version goes into the suite's records. ISA-L's is the source
# of libcrc32.dll too.

# Builds the peer NAME from the Debian source package PACKAGE as the target peer_NAME, or sets
# WHY_VAR to why it cannot.
function(hashbench_win32_peer name package why_var)
  set(${why_var} "" PARENT_SCOPE)
  hashbench_source_dir(dir ${package})
  if(NOT IS_DIRECTORY "${dir}")
    set(${why_var} "Debian's source package ${package} was not fetched (make win32 fetches it)" PARENT_SCOPE)
    message(WARNING "The suite leaves out ${name}: Debian's source package ${package} was not fetched (make win32 fetches it)")
    return()
  endif()
  set(include ${HASHBENCH_WIN32_GENERATED}/include)
  if(name STREQUAL "isal")
    # ISA-L's assembly is x86-64 only: its own portable build, the base C functions behind the
    # names that its assembly would otherwise provide.
    add_library(peer_isal STATIC ${dir}/crc/crc_base.c ${dir}/crc/crc64_base.c ${dir}/crc/crc_base_aliases.c)
    target_include_directories(peer_isal PRIVATE ${dir}/include)
    configure_file(${dir}/include/crc.h ${include}/isa-l/crc.h COPYONLY)
  elseif(name STREQUAL "xxhash")
    # With xxHash's x86 dispatcher, which picks XXH3's SSE2, AVX2 or AVX-512 code at run time.
    add_library(peer_xxhash STATIC ${dir}/xxhash.c ${dir}/xxh_x86dispatch.c)
    set(include ${dir})
  elseif(name STREQUAL "farmhash")
    # Debian builds it without NDEBUG, which is FarmHash's debug mode, and without SSE4.2.
    add_library(peer_farmhash STATIC ${dir}/src/farmhash.cc)
    target_compile_options(peer_farmhash PRIVATE -UNDEBUG)
    set(include ${dir}/src)
  elseif(name STREQUAL "metrohash")
    # As Debian builds it: MetroHash64 and MetroHash128, no CRC variant; its headers under metrohash/.
    add_library(peer_metrohash STATIC ${dir}/src/metrohash64.cpp ${dir}/src/metrohash128.cpp)
    file(GLOB headers ${dir}/src/*.h)
    file(COPY ${headers} DESTINATION ${include}/metrohash)
  else()
    message(FATAL_ERROR "win32_peers.cmake has no build of the peer ${name}")
  endif()
  target_compile_options(peer_${name} PRIVATE -w)  # third-party code: its warnings are not ours
  target_include_directories(peer_${name} SYSTEM INTERFACE ${include})
  if(NOT name STREQUAL "isal")  # ISA-L's is noted with the DLLs'
    hashbench_built_from(${name} ${package})
  endif()
endfunction()
