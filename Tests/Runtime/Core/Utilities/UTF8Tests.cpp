#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Utilities/UTF8.h"

namespace {

struct Utf8Case {
  const char* label;
  std::string bytes;
  std::u16string expected;  // empty with valid false
  bool valid;
};

class Utf8ToUtf16Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16Test, ConvertsOrRefusesWhole) {
  const Utf8Case& test = GetParam();
  std::u16string buffer(test.bytes.size() + 1, u'?');
  size_t count = 99;
  EXPECT_EQ(ConvertUTF8toUTF16(test.bytes.data(), test.bytes.size(), buffer.data(), count), test.valid);
  EXPECT_EQ(std::u16string(buffer.data(), count), test.expected);

  std::u16string grown = u"stale";
  EXPECT_EQ(ConvertUTF8toUTF16(test.bytes.data(), test.bytes.size(), grown), test.valid);
  EXPECT_EQ(grown, test.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToUtf16Test,
    testing::Values(Utf8Case{"Empty", "", u"", true}, Utf8Case{"Ascii", "Fire1", u"Fire1", true},
                    Utf8Case{"TwoBytes", "\xC3\xA9", u"\u00E9", true},
                    Utf8Case{"ThreeBytes", "\xE2\x82\xAC", u"\u20AC", true},
                    Utf8Case{"FourBytesBecomeAPair", "\xF0\x9F\x98\x80", u"\U0001F600", true},
                    Utf8Case{"LargestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
                    Utf8Case{"OverlongThreeBytes", "\xE0\x80\x80", u"", false},
                    Utf8Case{"OverlongTwoBytes", "\xC0\x80", u"", false},
                    Utf8Case{"OverlongFourBytes", "\xF0\x80\x80\x80", u"", false},
                    Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"", false},
                    Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", u"", false},
                    Utf8Case{"LeadByteAboveF4", "\xF5\x80\x80\x80", u"", false},
                    Utf8Case{"StrayContinuation", "a\x80", u"", false},
                    Utf8Case{"Truncated", "ok\xE2\x82", u"", false},
                    Utf8Case{"BadContinuationAfterValidText", "abc\xC3(", u"", false}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return info.param.label; });

TEST(Utf16ToUtf8Test, PairsCombineAndLoneSurrogatesKeepTheirValue) {
  const std::u16string text = u"A\U0001F600\xD800Z";
  std::string output;
  EXPECT_TRUE(ConvertUTF16toUTF8(text.data(), text.size(), output));
  EXPECT_EQ(output, "A\xF0\x9F\x98\x80\xED\xA0\x80Z");
}

TEST(Utf16ToUtf8Test, RoundTripsEveryPlane) {
  const std::u16string text = u"x\u00E9\u20AC\U0001F600\U0010FFFF";
  std::string bytes;
  ASSERT_TRUE(ConvertUTF16toUTF8(text.data(), text.size(), bytes));
  std::u16string back;
  ASSERT_TRUE(ConvertUTF8toUTF16(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back, text);
}

}  // namespace
