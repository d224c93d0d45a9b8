// A peer of the suite: a row whose routine comes from another project, with the values that
// project publishes for its own test inputs. The suite checks a peer's known answers through the
// row's own routine before it times it; the tests check the same answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/Rows.h"

namespace peers {

// The value a project publishes for Length bytes at Offset of its test input.
struct Answer {
  std::size_t offset;
  std::size_t length;
  uint64_t value;
};

struct KnownAnswers {
  const char* source;          // the project's test they come from
  std::vector<uint8_t> input;  // the bytes that every answer hashes a part of
  std::vector<Answer> answers;
  uint64_t mask = ~uint64_t{0};  // the bits of the routine's result that the values give
};

// A row and its known answers, made when they are checked (some inputs are large).
template <class Routine>
struct Peer : rows::Row<Routine> {
  KnownAnswers (*known_answers)();
};
template <class Routine>
Peer(rows::Row<Routine>, KnownAnswers (*)()) -> Peer<Routine>;

// Empty when Compute gives every known answer; otherwise the first one it does not give.
template <class Compute>
std::string CheckKnownAnswers(const Compute& compute, const KnownAnswers& known) {
  for (const Answer& answer : known.answers) {
    const uint64_t got = static_cast<uint64_t>(compute(known.input.data() + answer.offset,
                                                       static_cast<uint32_t>(answer.length))) & known.mask;
    if (got != answer.value) {
      char message[200];
      std::snprintf(message, sizeof message, "wrong known answer: 0x%llx, expected 0x%llx for %zu bytes at %zu (%s)",
                    static_cast<unsigned long long>(got), static_cast<unsigned long long>(answer.value),
                    answer.length, answer.offset, known.source);
      return message;
    }
  }
  return "";
}

// What the suite checks before a row's benchmarks: nothing for a row of ours (its reference is
// checked on each case), a peer's known answers.
template <class Routine>
std::function<std::string()> PrecheckOf(const rows::Row<Routine>&) {
  return {};
}
template <class Routine>
std::function<std::string()> PrecheckOf(const Peer<Routine>& peer) {
  return [peer] { return CheckKnownAnswers(peer.compute, peer.known_answers()); };
}

// A library whose version the suite's record names: what its header or code says (may be
// empty), and one of its functions, whose file tells the rest.
struct Library {
  const char* key;
  std::string (*version)();
  const void* (*function)();
};

}  // namespace peers
