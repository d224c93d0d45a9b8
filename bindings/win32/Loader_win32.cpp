// Before anything else runs: the four DLLs, each from the program's own folder and from nowhere
// else, and every entry point the rows call, each found in its own DLL.
//
// Bound at load time, a DLL that is missing from the program's folder would be taken from the
// current directory, from PATH or from wherever else Windows' search order finds one of that
// name, and its DllMain would run before any of the program's code could object. So the program
// has no load-time imports of them: during the start-up of the units it restricts the search for
// every DLL loaded by name to System32, loads each of the four by its full path in the folder of
// the running executable, and fills the slot of every entry point, through which the program's
// calls go (Libraries.cmake). Anything wrong stops the program as Windows' loader would:
// with nothing on standard output, one line on standard error, and the loader's status.
#include <windows.h>

#include <cstddef>
#include <iterator>
#include <string>

#include "runtime/Console.h"

namespace {

struct EntryPoint {
  const char* Module;
  const char* Name;
};

// Every DLL's entry points, in the order of their slots.
constexpr EntryPoint EntryPoints[] = {
#include "EntryPoints.inc"
};

}  // namespace

// The slot of each entry point, in the same order, under the name of an import table's entry
// (EntrySlots.inc, made from the same list): the program's declarations are dllimport, so every
// call of a row reads its slot, `call *__imp__SYMBOL`. Defined here, so that a program that calls
// a row links the loader too.
#define HASHBENCH_SLOT(Index, Symbol) FARPROC hashbench_slot_##Index __asm__(#Symbol);
#include "EntrySlots.inc"
#undef HASHBENCH_SLOT

namespace {

#define HASHBENCH_SLOT(Index, Symbol) &hashbench_slot_##Index,
FARPROC* const Slots[] = {
#include "EntrySlots.inc"
};
#undef HASHBENCH_SLOT
static_assert(std::size(Slots) == std::size(EntryPoints));

}  // namespace

namespace {

// The statuses Windows' loader ends such a process with.
constexpr UINT DllNotFound = 0xC0000135;
constexpr UINT EntryPointNotFound = 0xC0000139;
constexpr UINT InvalidImageFormat = 0xC000007B;

[[noreturn]] void Refuse(const std::string& Why, UINT Status) {
  WriteErrorReport("hashbench: " + Why);
  ExitProcess(Status);
}

std::string Narrow(const std::wstring& Text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), text.data(), size, nullptr, nullptr);
  return text;
}

// The folder of the running executable, ending in a backslash.
std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) Refuse("the program's own path cannot be read", DllNotFound);
    if (size < path.size()) {
      path.resize(size);
      break;
    }
    if (path.size() >= 32768) Refuse("the program's own path is too long", DllNotFound);
    path.resize(path.size() * 2);  // it did not fit: Windows cut it short
  }
  path.resize(path.find_last_of(L'\\') + 1);
  return path;
}

struct Loader {
  Loader() {
    // Whatever is loaded by name from now on, by the program or by a library, comes from System32
    // only: never the current directory or PATH.
    if (!SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
      Refuse("the search path for DLLs cannot be restricted (Windows error " + std::to_string(GetLastError()) + ")",
             DllNotFound);
    const std::wstring folder = ProgramFolder();
    HMODULE modules[std::size(EntryPoints)] = {};
    for (std::size_t i = 0; i < std::size(EntryPoints); ++i) {
      const std::string file = EntryPoints[i].Module;
      for (std::size_t j = 0; j < i && modules[i] == nullptr; ++j)
        if (file == EntryPoints[j].Module) modules[i] = modules[j];
      if (modules[i] == nullptr) {
        const std::wstring path = folder + std::wstring(file.begin(), file.end());
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
          Refuse(file + " is missing from the program's folder " + Narrow(folder), DllNotFound);
        // Its own imports from its folder or System32 only.
        modules[i] = LoadLibraryExW(path.c_str(), nullptr,
                                    LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (modules[i] == nullptr)
          Refuse(file + " in the program's folder " + Narrow(folder) + " cannot be loaded (Windows error " +
                     std::to_string(GetLastError()) + ")",
                 InvalidImageFormat);
      }
      const FARPROC address = GetProcAddress(modules[i], EntryPoints[i].Name);
      if (address == nullptr)
        Refuse(std::string("the entry point ") + EntryPoints[i].Name + " is missing from " + file, EntryPointNotFound);
      *Slots[i] = address;
    }
  }
} loader;

}  // namespace
