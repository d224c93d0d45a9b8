// The suite's side-by-side mode: --paired=ROUTINE,ROUTINE[,...] times the named routines in one
// process over the same bytes, in interleaved rounds (suite/rounds.h), and prints each one's
// time over the first's, size by size, instead of running Google Benchmark's suite.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/Rows.h"
#include "suite/rounds.h"
#include "suite/stream.h"
#include "upper_halves.h"  // the platform's (chosen by CMake)

namespace suite {

// A routine that the mode can time: its one call, for the check of its result, and its batch.
struct Entrant {
  std::string routine;
  rows::Reference reference;
  rows::Family family;
  rows::Kind kind;
  std::function<uint64_t(const uint8_t*, uint32_t)> once;
  rounds::Batch batch;
  rounds::Batch latency;                  // dependent calls, the suite's latency mode
  std::function<std::string()> precheck;  // empty when there is none; else "" when it passed
  const char* label = nullptr;            // the report's label of its row, if it has one
  const char* call = nullptr;             // the row's library and function, or for ours its file
  const char* package = nullptr;          // the library's Debian package
  // Calls calls, each over the next part of Len bytes of the streaming buffer: the seconds.
  std::function<double(uint32_t Len, uint32_t Calls)> stream{};
};
void Enter(Entrant entrant);
// Every routine entered, in the suite's order, and the one of a name or a report's label (nullptr
// when none).
const std::vector<Entrant>& Entrants();
const Entrant* FindEntrant(const std::string& routine);

// A routine of no family (the verdicts' rounds leave it out), or a row with its family and kind.
template <class Compute>
void EnterPaired(const std::string& routine, rows::Reference reference, Compute compute,
                 std::function<std::string()> precheck = {}, rows::Family family = rows::Family::None,
                 rows::Kind kind = rows::Kind::Peer, const char* label = nullptr, const char* call = nullptr,
                 const char* package = nullptr) {
  // Each batch starts with the vector state clean, outside its timing: a routine before it in the
  // round that leaves the upper halves in use (the report's ISA-L row does) would slow its SSE code.
  Enter({routine, reference, family, kind,
         [compute](const uint8_t* Data, uint32_t Len) { return static_cast<uint64_t>(compute(Data, Len)); },
         [batch = rounds::BatchOf(compute)](const uint8_t* Data, uint32_t Len, uint32_t Calls) {
           peers::ClearUpperHalves();
           return batch(Data, Len, Calls);
         },
         [batch = rounds::LatencyBatchOf(compute)](const uint8_t* Data, uint32_t Len, uint32_t Calls) {
           peers::ClearUpperHalves();
           return batch(Data, Len, Calls);
         },
         std::move(precheck), label, call, package,
         [compute](uint32_t Len, uint32_t Calls) {
           peers::ClearUpperHalves();
           StreamBuffer& stream = Stream();
           const auto start = std::chrono::steady_clock::now();
           for (uint32_t i = 0; i < Calls; ++i) TimedCall(compute, stream.Next(Len), Len);
           return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
         }});
}

struct Case;
// Empty when the entrant gives its row's answer over the case's bytes (and passes its precheck),
// else what was wrong.
std::string CheckEntrant(const Entrant& entrant, const Case& c);

// Whether the command line asks for the mode.
bool PairedRequested(int argc, char** argv);
// Runs it: 0 when it measured, 1 on a bad option or a routine that gave a wrong result.
int RunPaired(int argc, char** argv);

}  // namespace suite
