#include "suite/peers/farmhash.h"

#include "peer_test.h"

TEST(farmhash, KnownAnswers) { ExpectPeers(peers::farmhash::Rows, {"farmhash_Hash32", "farmhash_Hash64"}); }
