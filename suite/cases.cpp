// The suite's cases and their bytes, each built once, and the count of benchmarks that failed.
#include "suite/suite.h"

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "bench/References.h"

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

}  // namespace

std::vector<uint32_t> Sizes() {
  std::vector<uint32_t> sizes;
  for (uint32_t size = 1; size <= 65536; size *= 4) {
    if (size == 65536) sizes.push_back(51200);
    sizes.push_back(size);
  }
  return sizes;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (Mode mode : {Mode::Throughput, Mode::Latency})
    for (Content content : {Content::Zeros, Content::Random})
      for (uint32_t offset : {0u, 3u})
        for (uint32_t size : Sizes()) cases.push_back({mode, content, offset, size});
  return cases;
}

std::string Name(const std::string& routine, const Case& c) {
  std::string name = "BM_" + routine;
  if (c.mode == Mode::Latency) name += "_latency";
  if (c.content == Content::Random) name += "/random";
  if (c.offset != 0) name += "/off" + std::to_string(c.offset);
  return name;
}

const uint8_t* Bytes(const Case& c) {
  static std::map<BytesKey, Block> cache;
  Block& block = cache[KeyOf(c)];
  if (!block.start) {
    constexpr std::size_t Alignment = 64;
    block.storage.assign(c.size + c.offset + Alignment, 0);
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
