// Before anything else runs: every entry point the program imports is there, in its own DLL.
//
// Windows' loader refuses to start the program when a DLL or one of its entry points is missing.
// Wine refuses a missing DLL too, but binds a missing entry point to a stub that stops the
// program only at its first call, when the report has begun. So the program asks each DLL for
// each name itself, during the start-up of the units, and stops as Windows' loader would: with
// nothing on standard output.
#include <windows.h>

#include <string>

#include "runtime/Console.h"

namespace {

struct EntryPoint {
  const char* Module;
  const char* Name;
};

// Every DLL's entry points, from the list that also makes the import libraries.
constexpr EntryPoint EntryPoints[] = {
#include "EntryPoints.inc"
};

// The status Windows' loader ends such a process with.
constexpr UINT EntryPointNotFound = 0xC0000139;
constexpr UINT DllNotFound = 0xC0000135;

[[noreturn]] void Refuse(const std::string& Why, UINT Status) {
  WriteErrorReport("hashbench: " + Why);
  ExitProcess(Status);
}

struct EntryPointCheck {
  EntryPointCheck() {
    for (const EntryPoint& e : EntryPoints) {
      const HMODULE module = GetModuleHandleA(e.Module);
      if (module == nullptr) Refuse(std::string(e.Module) + " is not loaded", DllNotFound);
      if (GetProcAddress(module, e.Name) == nullptr)
        Refuse(std::string("the entry point ") + e.Name + " is missing from " + e.Module, EntryPointNotFound);
    }
  }
} check;

}  // namespace
