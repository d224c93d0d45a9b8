#include "suite/peers/highwayhash.h"

#include "peer_test.h"

TEST(highwayhash, KnownAnswers) { ExpectPeers(peers::highwayhash::Rows, {"HighwayHash64"}); }
