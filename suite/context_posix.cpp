// Linux: the processor from /proc/cpuinfo, the pinning from the kernel, the caches from sysfs, and
// each library's file from the loader, which Debian names by the library's full version.
#include "suite/context.h"

#include "suite/peers/peers.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <isa-l.h>
#include <isa-l/crc.h>
#include <libdeflate.h>
#include <sched.h>
#include <sys/utsname.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace suite::platform {

namespace {

// The file a function was loaded from, resolved through its symbolic links, for a library whose
// version the loaded code cannot tell: Debian names the file by its full version.
std::string LoadedFrom(const void* function) {
  Dl_info info{};
  if (dladdr(function, &info) == 0 || info.dli_fname == nullptr) return "unknown file";
  char* resolved = realpath(info.dli_fname, nullptr);
  if (resolved == nullptr) return info.dli_fname;
  std::string path = resolved;
  std::free(resolved);
  return path;
}

template <class Function>
std::string Version(const std::string& version, Function* function) {
  return version + " (" + LoadedFrom(reinterpret_cast<const void*>(function)) + ")";
}

// A library that has no version in its header or code is named by its file alone.
std::string Version(const peers::Library& library) {
  const std::string version = library.version();
  const std::string file = LoadedFrom(library.function());
  return version.empty() ? file : version + " (" + file + ")";
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Dotted(int major, int minor, int patch) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace

std::string Name() {
  utsname name{};
  if (uname(&name) != 0) return "unknown";
  return std::string(name.sysname) + " " + name.machine;
}

// ARM kernels have no "model name" line.
std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line, fallback;
  while (std::getline(cpuinfo, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
    if (key == "model name") return value;
    if (fallback.empty() && (key == "Model" || key == "Hardware" || key == "machine")) fallback = value;
  }
  return fallback.empty() ? "unknown" : fallback;
}

std::string PinnedCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) != 1) return "none";
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) return std::to_string(cpu);
  return "none";
}

// Each cache of processor 0 is a directory indexN with its level, its type and its size ("48K").
std::vector<Cache> ReadCaches() {
  std::vector<Cache> caches;
  for (int index = 0; index < 16; ++index) {
    const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/";
    std::ifstream level_file(dir + "level"), type_file(dir + "type"), size_file(dir + "size");
    int level = 0;
    std::string type, size;
    if (!(level_file >> level) || !(type_file >> type) || !(size_file >> size)) break;
    if (type == "Instruction" || size.empty()) continue;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(size.c_str(), &end, 10);
    const uint64_t unit = *end == 'K' ? 1024 : *end == 'M' ? 1024 * 1024 : *end == 'G' ? 1024ull << 20 : 1;
    if (value == 0) continue;
    caches.push_back({level, type == "Data", value * unit});
  }
  return caches;
}

void AddLibraryVersions() {
  // zlib says which version was loaded; the others only which one we were compiled against, so
  // the file they were loaded from goes with it.
  benchmark::AddCustomContext("zlib_version", Version(zlibVersion(), &zlibVersion));
  benchmark::AddCustomContext("libdeflate_version", Version(LIBDEFLATE_VERSION_STRING, &libdeflate_crc32));
  benchmark::AddCustomContext(
      "isal_version", Version(Dotted(ISAL_MAJOR_VERSION, ISAL_MINOR_VERSION, ISAL_PATCH_VERSION), &crc32_gzip_refl));
  benchmark::AddCustomContext("benchmark_version", LoadedFrom(reinterpret_cast<const void*>(&benchmark::Shutdown)));
  for (const peers::Library& library : peers::Libraries) benchmark::AddCustomContext(library.key, Version(library));
}

}  // namespace suite::platform
