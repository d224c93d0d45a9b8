# The Debian source packages that the Windows build compiles (the DLLs', the suite's and its
# peers', abseil's CityHash for the tests and the suite), unpacked into HASHBENCH_WIN32_SOURCES by
# tools/fetch-sources, which `make win32` runs: Debian has no MinGW build of them.
set(HASHBENCH_WIN32_SOURCES "" CACHE PATH "Where Debian's source packages are unpacked")

# The newest unpacked version of a source package into VAR (after a Debian update there may be
# two); with REQUIRED, none stops the configure step.
function(hashbench_source_dir var package)
  cmake_parse_arguments(PARSE_ARGV 2 arg "REQUIRED" "" "")
  file(GLOB dirs LIST_DIRECTORIES true "${HASHBENCH_WIN32_SOURCES}/${package}-*")
  list(FILTER dirs EXCLUDE REGEX "\\.(tar\\.[a-z0-9]+|dsc)$")
  if(dirs)
    list(SORT dirs COMPARE NATURAL)
    list(GET dirs -1 dirs)
  endif()
  if(arg_REQUIRED AND NOT IS_DIRECTORY "${dirs}")
    message(FATAL_ERROR "Debian's source package ${package} is not unpacked in '${HASHBENCH_WIN32_SOURCES}': make win32 fetches it")
  endif()
  set(${var} "${dirs}" PARENT_SCOPE)
endfunction()

# The Debian version of the newest fetched source package (its .dsc is PACKAGE_VERSION.dsc) into
# VAR, for the records: "1.7.1-1".
function(hashbench_source_version var package)
  file(GLOB dscs "${HASHBENCH_WIN32_SOURCES}/${package}_*.dsc")
  set(version "")
  if(dscs)
    list(SORT dscs COMPARE NATURAL)
    list(GET dscs -1 dsc)
    get_filename_component(name "${dsc}" NAME)
    string(REGEX REPLACE "^${package}_(.*)\\.dsc$" "\\1" version "${name}")
  endif()
  set(${var} "${version}" PARENT_SCOPE)
endfunction()

set(HASHBENCH_WIN32_GENERATED ${PROJECT_BINARY_DIR}/generated/win32)
set_property(GLOBAL PROPERTY HASHBENCH_WIN32_BUILT_FROM "")

# Notes for the records that the peer or library NAME was built from Debian's source package
# PACKAGE.
function(hashbench_built_from name package)
  hashbench_source_version(version ${package})
  set_property(GLOBAL APPEND_STRING PROPERTY HASHBENCH_WIN32_BUILT_FROM "{\"${name}\", \"${package} ${version}\"},\n")
endfunction()

# Writes the packages noted, as a table for the records: once every library is known.
function(hashbench_write_built_from)
  get_property(entries GLOBAL PROPERTY HASHBENCH_WIN32_BUILT_FROM)
  file(CONFIGURE OUTPUT ${HASHBENCH_WIN32_GENERATED}/built_from.h CONTENT
"// Made by cmake/win32_sources.cmake: the Debian source package each library was built from.
#pragma once

namespace win32 {

struct BuiltFrom {
  const char* name;
  const char* package;
};

inline constexpr BuiltFrom Packages[] = {
${entries}};

}  // namespace win32
")
endfunction()

# abseil's CityHash: the tests' reference for ours, and the suite's peer of ours. city.cc needs
# only abseil's headers.
hashbench_source_dir(ABSL_SOURCE_DIR abseil REQUIRED)
add_library(absl_city STATIC ${ABSL_SOURCE_DIR}/absl/hash/internal/city.cc)
target_include_directories(absl_city SYSTEM PUBLIC ${ABSL_SOURCE_DIR})
target_compile_options(absl_city PRIVATE -w)  # third-party code: its warnings are not ours
add_library(absl::city ALIAS absl_city)

hashbench_built_from(abseil abseil)
hashbench_built_from(libdeflate libdeflate)
hashbench_built_from(isal libisal)
