#include "suite/peers/murmurhash.h"

#include "peer_test.h"

TEST(murmurhash, KnownAnswers) { ExpectPeers(peers::murmurhash::Rows, {"MurmurHash3_x86_32", "MurmurHash3_x64_128"}); }
