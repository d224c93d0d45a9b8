#include "suite/peers/xxhash.h"

#include "peer_test.h"

TEST(xxhash, KnownAnswers) { ExpectPeers(peers::xxhash::Rows, {"XXH32", "XXH64", "XXH3_64bits"}); }

// A peer bound to the wrong function fails its check, which names the answer it missed.
TEST(xxhash, WrongFunctionFailsTheCheck) {
  const auto wrong = [](const uint8_t* Data, uint32_t Len) { return static_cast<uint64_t>(XXH3_64bits(Data, Len)); };
  const std::string message = peers::CheckKnownAnswers(wrong, peers::xxhash::Xxh64Answers());
  EXPECT_EQ(message,
            "wrong known answer: 0x2d06800538d394c2, expected 0xef46db3751d8e999 for 0 bytes at 0 (xxHash's sanity "
            "check, XXH64)");
}
