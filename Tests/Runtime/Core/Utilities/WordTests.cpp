#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Core/Utilities/Word.h"

namespace {

TEST(Word, StrICmpFoldsOnlyAsciiCapitals) {
  struct Case {
    const char *a, *b;
    int sign;
  };
  const Case cases[] = {
      {"BatchMode", "batchmode", 0},
      {"abc", "abd", -1},
      {"abc", "ab", 1},
      {"", "", 0},
      {"[", "{", -1},        // '[' (0x5B) is not a capital: it does not fold onto '{' (0x7B)
      {"\xC4", "\xE4", -1},  // bytes above 0x7F do not fold either
      {"\xE4", "a", -1},     // and compare as signed chars
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const int result = StrICmp(c.a, c.b);
    EXPECT_EQ(c.sign, (result > 0) - (result < 0));
  }
  EXPECT_EQ('c' - 'd', StrICmp("ABC", "abd"));
}

TEST(Word, StrCmpAndStrBeginsWithAreByteWise) {
  EXPECT_EQ(0, StrCmp("abc", "abc"));
  EXPECT_EQ('c' - 'C', StrCmp("abc", "abC"));
  EXPECT_LT(StrCmp("ab", "abc"), 0);
  EXPECT_GT(StrCmp("\xE4", "a"), 0);

  EXPECT_TRUE(StrBeginsWith("level0", "level"));
  EXPECT_TRUE(StrBeginsWith("level0", ""));
  EXPECT_FALSE(StrBeginsWith("Level0", "level"));
  EXPECT_FALSE(StrBeginsWith("lev", "level"));
}

TEST(Word, IntegerText) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {{"42", 42},
                        {"-17", -17},
                        {"  12", 12},
                        {"7abc", 7},
                        {"abc", 0},
                        {"", 0},
                        {"99999999999", INT_MAX},
                        {"-99999999999", INT_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, StringToInt(c.text));
  }
  EXPECT_EQ("-2147483648", IntToString(INT_MIN));
  EXPECT_EQ("0", IntToString(0));
}

TEST(Word, StringToFloatCountsWhatItReads) {
  struct Case {
    const char* text;
    float value;
    int read;
  };
  const Case cases[] = {
      {"1.5", 1.5f, 3}, {"-2.25x", -2.25f, 5}, {"+3", 3.0f, 2},    {"7.", 7.0f, 2},  {".5", 0.5f, 2},
      {"abc", 0.0f, 0}, {"-", 0.0f, 1},        {"12e3", 12.0f, 2}, {"0.1", 0.1f, 3}, {"  1", 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int read = -1;
    EXPECT_EQ(c.value, StringToFloat(c.text, &read));
    EXPECT_EQ(c.read, read);
  }
  EXPECT_EQ(4.0f, StringToFloat("4"));
}

TEST(Word, Concatenation) {
  EXPECT_EQ("Data/level0", StringConcatCharPtrs("Data/", "level0"));
  EXPECT_EQ("", StringConcatCharPtrs("", ""));
  EXPECT_EQ("mainData", StringConcatStringCharPtr(std::string("main"), "Data"));
}

TEST(Word, HexTextRoundTrip) {
  const uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF, 0x10};
  const std::string text = BytesToHexString(bytes, sizeof(bytes));
  EXPECT_EQ("000fa5ff10", text);

  uint8_t back[5] = {};
  HexStringToBytes("000FA5fF10", sizeof(back), back);
  EXPECT_EQ(0, std::memcmp(bytes, back, sizeof(bytes)));
  EXPECT_EQ("", BytesToHexString(bytes, 0));
}

TEST(Word, HexStringToBytesToleratesNonHexCharacters) {
  // Not validated: such characters give some nibble, but the read stays within the 2*count characters.
  uint8_t out[2] = {0xEE, 0xEE};
  HexStringToBytes("zz!9", 2, out);
  EXPECT_EQ(0x09, out[1] & 0x0F);
}

}  // namespace
