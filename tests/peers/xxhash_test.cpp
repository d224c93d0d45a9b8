#include "suite/peers/xxhash.h"

#include <string>
#include <vector>

#include "peer_test.h"

TEST(xxhash, KnownAnswers) {
  ExpectPeers(peers::xxhash::Rows, {"XXH32", "XXH64", "XXH3_64bits", "XXH3_64bits_inline"});
}

// A peer bound to the wrong function fails its check, which names the answer it missed.
TEST(xxhash, WrongFunctionFailsTheCheck) {
  const std::string message = peers::CheckKnownAnswers(peers::xxhash::Xxh3, peers::xxhash::Xxh64Answers());
  EXPECT_EQ(message,
            "wrong known answer: 0x2d06800538d394c2, expected 0xef46db3751d8e999 for 0 bytes at 0 (xxHash's sanity "
            "check, XXH64)");
}
