# The DLLs the program calls and their entry points, written here once. From this list come the
# program's loader (which loads each DLL from the program's own folder and nowhere else) and the
# slots through which the program's calls go to what it found, the DLLs' export files, the dist
# folder and the harness's stand-ins.
#
# Each DLL: its file, then each entry point as EXPORT=SYMBOL, where SYMBOL is the program's name
# for EXPORT of that DLL (a C name without i686's leading underscore, or a C++ mangled name),
# declared dllimport in bindings/win32. The three crc32 get names of their own, so each row calls
# its own DLL's crc32; CityHash's are the declarations of cityhash/cityhash.h.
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
# and, when SLOTS is given, to that file each entry point's slot, in OUT's order, as
# HASHBENCH_SLOT(INDEX, __imp__SYMBOL): the loader defines each under that name, the name an
# import library gives its import table's entry, and fills it. The program's declarations of the
# entry points are dllimport (bindings/win32), so GCC calls each through its slot, `call
# *__imp__SYMBOL`, as it calls any DLL's function.
function(hashbench_write_entry_points out)
  set(text "// Made by CMake from bindings/win32/Libraries.cmake.\n")
  set(slots "${text}")
  set(index 0)
  hashbench_dll_files(files)
  foreach(file IN LISTS files)
    hashbench_dll_entry_points(${file} exports symbols)
    foreach(export symbol IN ZIP_LISTS exports symbols)
      string(APPEND text "{\"${file}\", \"${export}\"},\n")
      string(APPEND slots "HASHBENCH_SLOT(${index}, __imp__${symbol})\n")
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
  if(ARGC GREATER 1)
    file(CONFIGURE OUTPUT ${ARGV1} CONTENT "${slots}" @ONLY)
  endif()
endfunction()
