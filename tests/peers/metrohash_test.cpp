#include "suite/peers/metrohash.h"

#include "peer_test.h"

TEST(metrohash, KnownAnswers) { ExpectPeers(peers::metrohash::Rows, {"MetroHash64"}); }
