cmake_policy(VERSION 3.19)
# Runs the Windows suite under Wine for a few sizes of each routine and fails unless every routine
# below was checked and timed (a routine that gives a wrong result is an error instead of a figure,
# and the suite then exits 1), its figures come from the real time, and its record names the
# platform, the compiler and the libraries' versions. The routines are the report's eight,
# abseil's CityHash, the peers that build for 32-bit Windows and our two yardsticks (the CRC-32C
# instruction only where the processor has SSE4.2).
set(routines pascal CRC32Calc crc32cfast isal_crc32 zlib_crc32 libdeflate_crc32 CityHash32 CityHash64
             abseil_CityHash32 abseil_CityHash64 isal_crc32_iscsi XXH32 XXH64 XXH3_64bits XXH3_64bits_inline
             farmhash_Hash32 farmhash_Hash64 MetroHash64 ref_read_limit)
file(READ /proc/cpuinfo cpuinfo)
if(cpuinfo MATCHES "[ \t]sse4_2[ \n]")
  list(APPEND routines ref_crc32c_instruction)
endif()
file(REMOVE ${OUT})
execute_process(COMMAND ${WINE} ${PREFIX} ${EXE} "--benchmark_filter=/random/off3/(1|64|4096)/real_time$"
                        --benchmark_min_time=0.001 --benchmark_format=json --benchmark_out=${OUT}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT EXISTS ${OUT})
  message(FATAL_ERROR "the suite exited with ${status}: ${errors}")
endif()
file(READ ${OUT} record)
string(JSON context ERROR_VARIABLE unreadable GET "${record}" context)
if(unreadable)
  # No benchmark matched the filter: not timed by the real time (no /real_time), or renamed.
  message(FATAL_ERROR "the suite wrote no record of the filter's benchmarks: ${errors}")
endif()
foreach(key platform compiler timed_by zlib_version libdeflate_version isal_version benchmark_version
            xxhash_version farmhash_version metrohash_version abseil_version)
  string(JSON value ERROR_VARIABLE missing GET "${context}" ${key})
  if(missing OR value STREQUAL "")
    message(FATAL_ERROR "the record's context has no ${key}")
  endif()
  set(context_${key} "${value}")
endforeach()
if(NOT context_platform MATCHES "^Windows .*, 32-bit x86 \\(under Wine [0-9]")
  message(FATAL_ERROR "platform: ${context_platform}")
endif()
if(NOT context_timed_by MATCHES "^real time" OR NOT context_compiler MATCHES "^GNU 12.* \\(i686-w64-mingw32-g\\+\\+-posix\\)$")
  message(FATAL_ERROR "timed_by: ${context_timed_by}; compiler: ${context_compiler}")
endif()
if(NOT context_zlib_version MATCHES "^1\\.2\\.13 \\(.*zlib1\\.dll" OR NOT context_xxhash_version MATCHES "^0\\.8\\.1 \\(.*xxhash 0\\.8\\.1-")
  message(FATAL_ERROR "zlib_version: ${context_zlib_version}; xxhash_version: ${context_xxhash_version}")
endif()

# Every routine's benchmarks of the filter, and no error among them.
string(JSON count LENGTH "${record}" benchmarks)
set(timed "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${record}" benchmarks ${i} name)
  string(JSON error ERROR_VARIABLE none GET "${record}" benchmarks ${i} error_occurred)
  if(error STREQUAL "ON" OR error STREQUAL "true")
    string(JSON message GET "${record}" benchmarks ${i} error_message)
    message(FATAL_ERROR "${name}: ${message}")
  endif()
  if(name MATCHES "^BM_(.+)/random/off3/64/real_time$")
    list(APPEND timed ${CMAKE_MATCH_1})
  endif()
endforeach()
foreach(routine IN LISTS routines)
  if(NOT routine IN_LIST timed OR NOT ${routine}_latency IN_LIST timed)
    message(FATAL_ERROR "the suite did not time ${routine} (and ${routine}_latency); it timed: ${timed}")
  endif()
endforeach()
list(LENGTH routines expected)
math(EXPR expected "2 * ${expected}")
list(LENGTH timed got)
if(NOT got EQUAL expected)
  message(FATAL_ERROR "the suite timed ${got} routines and modes at 64 bytes, expected ${expected}: ${timed}")
endif()
message(STATUS "${count} benchmarks, every routine checked: ${routines}")

# The verdicts with no Python: a short run of the rounds prints them after the table, and the
# record holds them as data.
file(REMOVE ${OUT})
execute_process(COMMAND ${WINE} ${PREFIX} ${EXE} --verdict_rounds=3 --verdict_batch_us=5
                        "--benchmark_filter=^BM_pascal/1/real_time$" --benchmark_min_time=0.001 --benchmark_out=${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
# Three rounds make an interval of the whole range (75%), so a routine may beat the read limit at 1
# byte in them: then the check says so and the suite exits 1, with its line.
set(beaten "hashbench_benchmarks: a routine beat the read limit beyond the interval \\(the ceiling check\\)\r?\n$")
if(NOT (status EQUAL 0 OR (status EQUAL 1 AND errors MATCHES "${beaten}"))
   OR NOT printed MATCHES "\r?\nVerdicts: the fastest routine of each family for buffers of each range of sizes"
   OR NOT printed MATCHES "\r?\n  64-bit hashes  over 8 KB to 64 KB   [^\r\n]+: "
   OR NOT printed MATCHES "\r?\n  64-bit hashes  over 64 KB to [0-9]+ MB  [^\r\n]+"
   OR NOT printed MATCHES "\r?\n  64-bit hashes  over [0-9]+ MB +[^\r\n]+"
   OR NOT printed MATCHES "\r?\nCeiling check: [^\r\n]+\r?\n(  [^\r\n]+\r?\n)*$")
  message(FATAL_ERROR "the suite's verdicts (exit ${status}): ${printed}${errors}")
endif()
file(READ ${OUT} record)
string(JSON lines ERROR_VARIABLE unreadable LENGTH "${record}" verdicts lines)
if(unreadable OR lines LESS 14)
  message(FATAL_ERROR "the record holds no verdicts' lines: ${unreadable}")
endif()
message(STATUS "the verdicts: ${lines} lines, printed and in the record")
# Each routine named by what this build calls and where it comes from: the folder's DLLs built
# from Debian's source packages, the peers built in, nothing a Windows user cannot install.
foreach(title IN ITEMS "Intel ISA-L crc32_gzip_refl_base (built from Debian's libisal; the report's libcrc32.dll)"
                       "zlib crc32 (Debian's MinGW build, libz-mingw-w64-dev; the report's zlib1.dll)"
                       "libdeflate libdeflate_crc32 (built from Debian's libdeflate; the report's libzlib1.dll)"
                       "abseil absl::hash_internal::CityHash64 (built in from Debian's abseil)"
                       "xxHash XXH3_64bits (built in from Debian's xxhash)")
  string(FIND "${record}" "\"${title}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the record names no routine \"${title}\"")
  endif()
endforeach()
# The caches from GetLogicalProcessorInformation, and the sizes to at least twice the last.
string(JSON caches ERROR_VARIABLE unreadable GET "${record}" context cache_sizes)
string(JSON last ERROR_VARIABLE unreadable GET "${record}" context last_level_cache_bytes)
string(JSON sizes ERROR_VARIABLE unreadable GET "${record}" context hashbench_sizes)
string(REGEX MATCH "[0-9]+$" largest "${sizes}")
math(EXPR twice "2 * 0${last}")
if(unreadable OR NOT caches MATCHES "^L1d [0-9]+ KiB, .*L[23] [0-9]+ [KM]iB$" OR last EQUAL 0
   OR largest LESS twice)
  message(FATAL_ERROR "the record names no caches or stops short of twice the last (${caches}; ${last}; ${sizes})")
endif()
message(STATUS "the caches: ${caches}; the sizes to ${largest} bytes")
