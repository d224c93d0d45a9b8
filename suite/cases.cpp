// The suite's cases and their bytes, each built once, the sizes from the machine's caches, the
// streaming mode's buffer, and the count of benchmarks that failed.
#include "suite/suite.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>
#include <random>
#include <set>
#include <tuple>

#include "bench/References.h"
#include "suite/context.h"

namespace suite {

namespace {

// Each benchmark runs several times (iteration-count probes, repetitions): count it once.
std::set<std::string> failed;

// What identifies a case's bytes: everything but its mode.
using BytesKey = std::tuple<Content, uint32_t, uint32_t>;
BytesKey KeyOf(const Case& c) { return {c.content, c.offset, c.size}; }

struct Block {
  std::vector<uint8_t> storage;
  const uint8_t* start = nullptr;
};

// Where the system names no cache: as large a last level as this chapter's machines have.
constexpr uint64_t AssumedLastLevel = 32u << 20;

// 48 KiB, 1 MiB: in the units the system gives caches in.
std::string Amount(uint64_t bytes) {
  if (bytes % (1u << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " B";
}

}  // namespace

const std::vector<Cache>& Caches() {
  static const std::vector<Cache> caches = platform::ReadCaches();
  return caches;
}

std::string CachesText() {
  std::string text;
  for (const Cache& cache : Caches())
    text += (text.empty() ? "L" : ", L") + std::to_string(cache.level) + (cache.data_only ? "d " : " ") + Amount(cache.bytes);
  return text.empty() ? "unknown" : text;
}

uint64_t LastLevelCache() {
  uint64_t last = 0;
  int level = 0;
  for (const Cache& cache : Caches()) {
    if (cache.level > level) level = cache.level, last = 0;
    if (cache.level == level) last = std::max(last, cache.bytes);
  }
  return last;
}

uint64_t LastLevel() { return LastLevelCache() != 0 ? LastLevelCache() : AssumedLastLevel; }

std::vector<uint32_t> Sizes() {
  static const std::vector<uint32_t> sizes = [] {
    std::vector<uint32_t> all{1, 4, 16, 64, 128, 256, 1024, 4096, 8192, 16384, 51200, 65536};
    const uint64_t last = LastLevel();
    // Past the caches by fours, to at least twice the last level (and no further than 1 GB).
    for (uint64_t size = 4 * uint64_t{LargestSmall}; size <= (1u << 30); size *= 4) {
      all.push_back(static_cast<uint32_t>(size));
      if (size >= 2 * last) break;
    }
    return all;
  }();
  return sizes;
}

uint32_t LargestCached() {
  const uint64_t most = std::min<uint64_t>(LastLevel() / 2, 4u << 20);
  uint32_t cached = 0;
  for (uint32_t size : Sizes())
    if (size > LargestSmall && size <= most) cached = size;
  return cached;
}

std::vector<uint32_t> ReportCaseSizes() {
  std::vector<uint32_t> sizes;
  for (uint32_t size : Sizes())
    if ((size <= LargestSmall && size != 128 && size != 8192) || size == Sizes().back())
      sizes.push_back(size);
  return sizes;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (Mode mode : {Mode::Throughput, Mode::Latency})
    for (Content content : {Content::Zeros, Content::Random})
      for (uint32_t offset : {0u, 3u})
        for (uint32_t size : Sizes()) cases.push_back({mode, content, offset, size});
  for (uint32_t size : Sizes())
    if (size > LargestSmall) cases.push_back({Mode::Stream, Content::Zeros, 0, size});
  return cases;
}

std::size_t StreamBytes() {
  return static_cast<std::size_t>(std::max<uint64_t>(2 * uint64_t{Sizes().back()}, 4 * LastLevel()));
}

StreamBuffer& Stream() {
  static StreamBuffer stream;
  static std::vector<uint8_t> storage;
  if (stream.data == nullptr) {
    constexpr std::size_t Alignment = 64;
    // Written, not only reserved: untouched pages would all read the system's one page of zeros,
    // which stays in the cache.
    storage.assign(StreamBytes() + Alignment, 0);
    const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
    stream.data = storage.data() + (Alignment - address % Alignment) % Alignment;
    stream.bytes = StreamBytes();
  }
  return stream;
}

bool ReserveLargest(std::string& error) {
  const uint32_t largest = Sizes().back();
  try {
    Stream();
  } catch (const std::bad_alloc&) {
    error = "cannot have " + Amount(StreamBytes()) + " of memory for the streaming mode's buffer (twice the largest " +
            "size, " + Amount(largest) + ", which is past the caches: " + CachesText() + ")";
    return false;
  }
  if (Bytes(Case{Mode::Throughput, Content::Zeros, 0, largest}) == nullptr) {
    error = "cannot have " + Amount(largest) + " of memory for the largest size beside the streaming mode's " +
            Amount(StreamBytes());
    return false;
  }
  return true;
}

std::string Name(const std::string& routine, const Case& c) {
  std::string name = "BM_" + routine;
  if (c.mode == Mode::Latency) name += "_latency";
  if (c.mode == Mode::Stream) name += "/stream";
  if (c.content == Content::Random) name += "/random";
  if (c.offset != 0) name += "/off" + std::to_string(c.offset);
  return name;
}

const uint8_t* Bytes(const Case& c) {
  static std::map<BytesKey, Block> cache;
  Block& block = cache[KeyOf(c)];
  if (!block.start) {
    constexpr std::size_t Alignment = 64;
    try {
      block.storage.assign(c.size + c.offset + Alignment, 0);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(block.storage.data());
    uint8_t* bytes = block.storage.data() + (Alignment - address % Alignment) % Alignment + c.offset;
    if (c.content == Content::Random) {
      std::mt19937 generator(c.size);  // seeded by the size alone: the same bytes on every run
      for (uint32_t i = 0; i < c.size; ++i) bytes[i] = static_cast<uint8_t>(generator());
    }
    block.start = bytes;
  }
  return block.start;
}

uint64_t Expected(rows::Reference reference, const Case& c) {
  static std::map<std::tuple<rows::Reference, BytesKey>, uint64_t> cache;
  const auto key = std::make_tuple(reference, KeyOf(c));
  const auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  return cache[key] = rows::ReferenceHash(reference, Bytes(c), c.size);
}

int Failures() { return static_cast<int>(failed.size()); }
void CountFailure(const std::string& benchmark) { failed.insert(benchmark); }

}  // namespace suite
