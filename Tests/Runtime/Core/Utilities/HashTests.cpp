#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/Hash.h"

namespace {

// Expected values from an independent implementation of the published algorithms. The texts cover every
// tail length of both hashes and more than one whole word.
const char* const kTexts[] = {
    "",      "a",       "ab",       "abc",       "abcd",
    "abcde", "abcdefg", "abcdefgh", "abcdefghi", "The quick brown fox jumps over the lazy dog"};

TEST(Hash, MurmurHash2KnownValues) {
  struct Case {
    uint32_t seed;
    uint32_t expected[10];
  };
  const Case cases[] = {
      {0,
       {0x0, 0x803888b, 0x618515af, 0x11589f67, 0x5c193c47, 0x3254454d, 0x362d0a55, 0x70a13d30, 0xc6578446,
        0x53e1b5e5}},
      {0x9747B28C,
       {0xe37c4f59, 0x541bc5c9, 0x2c0e0366, 0x4e0e2aa7, 0xbfd2bf11, 0xac0d40a0, 0xc046415a, 0xd5482ae4,
        0x7e97014a, 0xe5809c92}},
      {0xD00DD00D,
       {0xe4263f0f, 0x46308945, 0xd6438175, 0xf02b3ccb, 0x937a9682, 0x52003754, 0x56fba9ac, 0xec98f948,
        0xf366d38, 0xfbeaaa5c}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(testing::Message() << std::hex << "seed " << c.seed << " \"" << kTexts[i] << "\"");
      EXPECT_EQ(c.expected[i], MurmurHash2(kTexts[i], std::strlen(kTexts[i]), c.seed));
    }
  }
}

TEST(Hash, MurmurHash64AKnownValues) {
  struct Case {
    uint32_t seedLow, seedHigh;
    uint64_t expected[10];
  };
  const Case cases[] = {
      {0,
       0,
       {0x0, 0x71717d2d36b6b11, 0x62be85b2fe53d1f8, 0x9cc9c33498a95efb, 0xec1044c45cc5097a,
        0x1182974836d6dbb7, 0x241aa52b0a62005d, 0xafdb0257ff41aa98, 0xc9b9d84356146ac2, 0x5589ca33042a861b}},
      {0x186726FE,
       0xDEADBEEF,
       {0xe2ef2636501701d7, 0xe7ae88c30ef19c84, 0xedbf5745f8ec3e72, 0x6aa39c2803351390, 0xc760f81aa96b33a6,
        0xde385b97b4493274, 0x5e2502b839e939de, 0xb4b68593a0fdf3e4, 0x2f696ad8e18d4abb, 0xab9988a88519b1e4}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(testing::Message()
                   << std::hex << "seed " << c.seedHigh << ":" << c.seedLow << " \"" << kTexts[i] << "\"");
      EXPECT_EQ(c.expected[i], MurmurHash64A(kTexts[i], std::strlen(kTexts[i]), c.seedLow, c.seedHigh));
    }
  }
}

TEST(Hash, ResultsDoNotDependOnAlignment) {
  const std::string text = kTexts[9];
  const uint32_t expected32 = MurmurHash2(text.data(), text.size(), 0x9747B28C);
  const uint64_t expected64 = MurmurHash64A(text.data(), text.size(), 1, 2);
  std::vector<char> buffer(text.size() + 8);
  for (size_t shift = 1; shift < 8; ++shift) {
    std::memcpy(buffer.data() + shift, text.data(), text.size());
    EXPECT_EQ(expected32, MurmurHash2(buffer.data() + shift, text.size(), 0x9747B28C)) << shift;
    EXPECT_EQ(expected64, MurmurHash64A(buffer.data() + shift, text.size(), 1, 2)) << shift;
  }
}

}  // namespace
