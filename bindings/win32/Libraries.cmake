# The DLLs the program calls and their entry points, written here once. From this list come the
# program's loader (which loads each DLL from the program's own folder and nowhere else), the
# thunks that bind the program's symbols to what it found, the DLLs' export files, the dist
# folder and the harness's stand-ins.
#
# Each DLL: its file, then each entry point as EXPORT=SYMBOL, where SYMBOL is the program's name
# for it, whose thunk jumps to EXPORT of that DLL (a C name without i686's leading underscore, or
# a C++ mangled name). The three crc32 get names of their own, so each row calls its own DLL's
# crc32; CityHash's are the declarations of cityhash/cityhash.h.
set(HASHBENCH_DLLS
  "libcrc32.dll crc32=libcrc32_crc32"
  "zlib1.dll crc32=zlib1_crc32"
  "libzlib1.dll crc32=libzlib1_crc32"
  "CityHash.dll CityHash32=_Z10CityHash32PKcj CityHash64=_Z10CityHash64PKcj")

# The DLLs' files, in the list's order, into VAR.
function(hashbench_dll_files var)
  set(files "")
  foreach(entry IN LISTS HASHBENCH_DLLS)
    string(REPLACE " " ";" entry "${entry}")
    list(GET entry 0 file)
    list(APPEND files ${file})
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# The build's targets of the DLLs (<name>_dll), in the list's order, into VAR.
function(hashbench_dll_targets var)
  hashbench_dll_files(files)
  set(targets "")
  foreach(file IN LISTS files)
    get_filename_component(stem ${file} NAME_WE)
    list(APPEND targets ${stem}_dll)
  endforeach()
  set(${var} ${targets} PARENT_SCOPE)
endfunction()

# The entry points of the DLL FILE: their exported names into EXPORTS_VAR and the program's
# symbols, in the same order, into SYMBOLS_VAR.
function(hashbench_dll_entry_points file exports_var symbols_var)
  set(exports "")
  set(symbols "")
  set(found FALSE)
  foreach(entry IN LISTS HASHBENCH_DLLS)
    string(REPLACE " " ";" entry "${entry}")
    list(POP_FRONT entry name)
    if(name STREQUAL file)
      set(found TRUE)
      foreach(pair IN LISTS entry)
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 export)
        list(GET pair 1 symbol)
        list(APPEND exports ${export})
        list(APPEND symbols ${symbol})
      endforeach()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${file} is not one of the program's DLLs")
  endif()
  set(${exports_var} ${exports} PARENT_SCOPE)
  set(${symbols_var} ${symbols} PARENT_SCOPE)
endfunction()

# Writes, to the file OUT, each entry point as a C++ initializer {"DLL", "EXPORT"}, one a line;
# and, when THUNKS is given, to that file each entry point's thunk: the program's SYMBOL, a jump
# through the entry's slot of hashbench_entry_points (filled by the loader, in OUT's order). A
# call of a row is then what an import library makes of it: a call of the thunk, a jump through
# a pointer.
function(hashbench_write_entry_points out)
  set(text "// Made by CMake from bindings/win32/Libraries.cmake.\n")
  set(asm "# Made by CMake from bindings/win32/Libraries.cmake.\n\t.text\n")
  set(slot 0)
  hashbench_dll_files(files)
  foreach(file IN LISTS files)
    hashbench_dll_entry_points(${file} exports symbols)
    foreach(export symbol IN ZIP_LISTS exports symbols)
      string(APPEND text "{\"${file}\", \"${export}\"},\n")
      math(EXPR offset "${slot} * 4")
      string(APPEND asm "\t.p2align 3\n\t.globl _${symbol}\n\t.def _${symbol}; .scl 2; .type 32; .endef\n"
                        "_${symbol}:\n\tjmp *_hashbench_entry_points+${offset}\n")
      math(EXPR slot "${slot} + 1")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
  if(ARGC GREATER 1)
    file(CONFIGURE OUTPUT ${ARGV1} CONTENT "${asm}" @ONLY)
  endif()
endfunction()
