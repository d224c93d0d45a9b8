// What every peer's test checks: its rows, by name, and each of its project's known answers
// through the row's own routine.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/Rows.h"
#include "suite/peers/known_answers.h"

template <class Routine>
void ExpectKnownAnswers(const peers::Peer<Routine>& peer) {
  const peers::KnownAnswers known = peer.known_answers();
  ASSERT_FALSE(known.answers.empty()) << peer.info.routine;
  for (const peers::Answer& answer : known.answers) {
    ASSERT_LE(answer.offset + answer.length, known.input.size());
    const uint64_t got = static_cast<uint64_t>(
        peer.compute(known.input.data() + answer.offset, static_cast<uint32_t>(answer.length)));
    EXPECT_EQ(got & known.mask, answer.value)
        << peer.info.routine << ", " << answer.length << " bytes at " << answer.offset << " (" << known.source << ")";
  }
  // The suite's own check agrees.
  EXPECT_EQ(peers::CheckKnownAnswers(peer.compute, known), "") << peer.info.routine;
}

// The routines of a peer's table in order, and every row's known answers.
template <class Table>
void ExpectPeers(const Table& table, const std::vector<std::string>& routines) {
  std::vector<std::string> names;
  rows::ForEachRow(table, [&](const auto& peer) {
    names.push_back(peer.info.routine);
    EXPECT_EQ(peer.info.kind, rows::Kind::Peer) << peer.info.routine;
    ExpectKnownAnswers(peer);
  });
  EXPECT_EQ(names, routines);
}
