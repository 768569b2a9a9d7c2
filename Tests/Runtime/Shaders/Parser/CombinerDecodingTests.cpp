#include <gtest/gtest.h>

#include <array>

#include "Runtime/Shaders/Parser/CombinerDecoding.h"

namespace {

TEST(CombinerDecodingTests, WordsUnpackIntoOperationsAndArguments) {
  struct Case {
    uint32_t word;
    bool allowSigned;
    int operation;
    std::array<int, 3> source;
    std::array<int, 3> modifier;
    int scale;
  };
  const Case cases[] = {
      {0x01010000, true, 0, {1, 0, 0}, {0, 0, 0}, 1},   // the default colour combiner: texture
      {0x01050004, true, 0, {1, 0, 0}, {1, 1, 0}, 1},   // the default alpha combiner
      {0x02010103, true, 1, {1, 3, 0}, {0, 0, 0}, 2},   // texture * primary Double
      {0x0401040A, true, 4, {1, 2, 0}, {0, 2, 0}, 4},   // texture - One - constant Quad
      {0x01018100, true, 5, {1, 0, 1}, {0, 0, 1}, 1},   // lerp by texture: the factor's alpha
      {0x01018E00, true, 5, {1, 0, 2}, {0, 0, 3}, 1},   // lerp by One - constant alpha
      {0x0101A003, true, 8, {1, 3, 0}, {0, 0, 1}, 1},   // A * B + C
      {0x0101E003, true, 9, {1, 3, 0}, {0, 0, 1}, 1},   // A * B - C
      {0x0101C003, true, 10, {1, 3, 0}, {0, 0, 1}, 1},  // A * B +- C
      {0x0101C003, false, 5, {1, 3, 0}, {0, 0, 1}, 1},  // ... as a lerp where the signed form is not allowed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const DecodedCombiner decoded = DecodeCombiner(c.word, c.allowSigned);
    EXPECT_EQ(decoded.operation, c.operation);
    EXPECT_EQ((std::array<int, 3>{decoded.source[0], decoded.source[1], decoded.source[2]}), c.source);
    EXPECT_EQ((std::array<int, 3>{decoded.modifier[0], decoded.modifier[1], decoded.modifier[2]}),
              c.modifier);
    EXPECT_EQ(decoded.scale, c.scale);
  }
}

}  // namespace
