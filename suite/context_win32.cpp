// Windows: the system's version from ntdll (and Wine's, when it runs under Wine), the processor's
// name from the processor itself, the pinning from the process's affinity, the caches from
// GetLogicalProcessorInformation, and the libraries: the
// report's DLLs by the file each was loaded from, the rest built into the suite from Debian's
// source packages (win32/built_from.h, made by CMake), named by their versions.
#include "suite/context.h"

#include <windows.h>

#include <benchmark/benchmark.h>
#include <cpuid.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "suite/peers/peers.h"
#include "win32/built_from.h"

namespace suite::platform {

namespace {

std::string BuiltFrom(const std::string& name) {
  for (const win32::BuiltFrom& entry : win32::Packages)
    if (name == entry.name) return std::string("built in from Debian's source package ") + entry.package;
  return "built in";
}

// The file a DLL of the report was loaded from.
std::string DllFile(const char* dll) {
  const HMODULE module = GetModuleHandleA(dll);
  char path[MAX_PATH];
  if (module == nullptr || GetModuleFileNameA(module, path, sizeof path) == 0) return std::string(dll) + ", not loaded";
  return path;
}

}  // namespace

std::string Name() {
  // RtlGetVersion tells the truth; GetVersionEx tells a program without a manifest Windows 8.
  RTL_OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  using GetVersion = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
  const auto get_version = reinterpret_cast<GetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  std::string name = "Windows";
  if (get_version != nullptr && get_version(&version) == 0)
    name += " " + std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) + " build " +
            std::to_string(version.dwBuildNumber);
  name += ", 32-bit x86";
  // Wine's own ntdll says that it is Wine, and which one.
  using WineVersion = const char*(CDECL*)();
  const auto wine_version =
      reinterpret_cast<WineVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
  if (wine_version != nullptr) name += std::string(" (under Wine ") + wine_version() + ")";
  return name;
}

std::string CpuModel() {
  unsigned int words[12] = {};
  unsigned int highest = __get_cpuid_max(0x80000000, nullptr);
  if (highest < 0x80000004) return "unknown";
  for (unsigned int leaf = 0; leaf < 3; ++leaf)
    __get_cpuid(0x80000002 + leaf, &words[4 * leaf], &words[4 * leaf + 1], &words[4 * leaf + 2], &words[4 * leaf + 3]);
  char text[sizeof words + 1] = {};
  std::memcpy(text, words, sizeof words);
  std::string model = text;
  const auto first = model.find_first_not_of(' ');
  return first == std::string::npos ? "unknown" : model.substr(first, model.find_last_not_of(' ') - first + 1);
}

std::string PinnedCpu() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0 || (process & (process - 1)) != 0)
    return "none";
  int cpu = 0;
  while ((process >> cpu) != 1) ++cpu;
  return std::to_string(cpu);
}

// Each cache once, as the first processor's: the entries list one cache per group of processors
// that share it.
std::vector<Cache> ReadCaches() {
  std::vector<Cache> caches;
  DWORD bytes = 0;
  GetLogicalProcessorInformation(nullptr, &bytes);
  if (bytes == 0) return caches;
  std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> entries(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
  if (!GetLogicalProcessorInformation(entries.data(), &bytes)) return caches;
  entries.resize(bytes / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
  for (const SYSTEM_LOGICAL_PROCESSOR_INFORMATION& entry : entries) {
    if (entry.Relationship != RelationCache || (entry.ProcessorMask & 1) == 0) continue;
    const CACHE_DESCRIPTOR& cache = entry.Cache;
    if (cache.Type == CacheInstruction || cache.Size == 0) continue;
    caches.push_back({cache.Level, cache.Type == CacheData, cache.Size});
  }
  std::sort(caches.begin(), caches.end(), [](const Cache& a, const Cache& b) { return a.level < b.level; });
  return caches;
}

void AddLibraryVersions() {
  // zlib1.dll says which version it is; libzlib1.dll and libcrc32.dll are built here from the
  // source packages named.
  using ZlibVersion = const char*(CDECL*)();
  const auto zlib_version = reinterpret_cast<ZlibVersion>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("zlib1.dll"), "zlibVersion")));
  benchmark::AddCustomContext("zlib_version", std::string(zlib_version != nullptr ? zlib_version() : "unknown") +
                                                  " (" + DllFile("zlib1.dll") + ", Debian's MinGW build)");
  benchmark::AddCustomContext("libdeflate_version", std::string(LIBDEFLATE_VERSION_STRING) + " (" +
                                                        DllFile("libzlib1.dll") + ", " + BuiltFrom("libdeflate") + ")");
  benchmark::AddCustomContext("isal_version", DllFile("libcrc32.dll") + " and the suite's crc32_iscsi, " +
                                                  BuiltFrom("isal") + ", its portable C");
  benchmark::AddCustomContext("benchmark_version", BuiltFrom("benchmark"));
  for (const peers::Library& library : peers::Libraries) {
    std::string name = library.key;
    name = name.substr(0, name.rfind("_version"));
    const std::string version = library.version();
    benchmark::AddCustomContext(library.key, (version.empty() ? "" : version + " (") + BuiltFrom(name) +
                                                 (version.empty() ? "" : ")"));
  }
}

}  // namespace suite::platform
