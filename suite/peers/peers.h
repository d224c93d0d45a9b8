// The suite's and the tests' view of the peers this build found: every peer's rows in one table,
// and the libraries whose versions the record names. Which peers were found is the one part
// CMake writes (cmake/peers.cmake, from suite/peers/peers.tsv): found.h includes each one's
// header, suite/peers/NAME.h, and lists its name in HASHBENCH_PEERS_FOUND.
#pragma once

#include <tuple>

#include "suite/peers/abseil.h"
#include "suite/peers/found.h"
#include "suite/peers/known_answers.h"

namespace peers {

#define HASHBENCH_PEER_ROWS(name) , name::Rows
inline constexpr auto Rows = std::tuple_cat(abseil::Rows HASHBENCH_PEERS_FOUND(HASHBENCH_PEER_ROWS));
#undef HASHBENCH_PEER_ROWS

#define HASHBENCH_PEER_LIBRARY(name) , name::Library
inline constexpr Library Libraries[] = {abseil::Library HASHBENCH_PEER_LIBRARIES_FOUND(HASHBENCH_PEER_LIBRARY)};
#undef HASHBENCH_PEER_LIBRARY

inline constexpr const char* LeftOut = HASHBENCH_PEERS_LEFT_OUT;

}  // namespace peers
