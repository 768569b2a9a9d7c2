#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Core/Utilities/GUID.h"

namespace {

TEST(GUID, TextRunsFromTheLowestNibbleOfWordZero) {
  GUID guid;
  guid.data[0] = 0x12345678;
  guid.data[1] = 0x9ABCDEF0;
  guid.data[2] = 0x00000001;
  guid.data[3] = 0xF0000000;
  EXPECT_EQ(
      "87654321"
      "0fedcba9"
      "10000000"
      "0000000f",
      GUIDToString(guid));
}

TEST(GUID, GeneratedGUIDsAreVersion4AndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    GUID guid;
    GenerateGUID(guid);
    // UUID byte 6 (version in its high nibble) is bits 16-23 of word 1; byte 8 (variant in its top two
    // bits) is bits 0-7 of word 2.
    EXPECT_EQ(0x4u, (guid.data[1] >> 20) & 0xF);
    EXPECT_EQ(0x2u, (guid.data[2] >> 6) & 0x3);
    EXPECT_TRUE(seen.insert(GUIDToString(guid)).second);
  }
}

}  // namespace
