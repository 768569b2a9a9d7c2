#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Utilities/VersionNumber.h"

namespace {

TEST(VersionNumber, PacksOneDigitPerField) {
  struct Case {
    const char* text;
    uint32_t expected;
  };
  const Case cases[] = {
      {"4.6.8p1", 0x0468A001},
      {"4", 0x04008000},
      {"4.6", 0x04608000},
      {"4.6.8", 0x04688000},
      {"", 0},
      {"10.2.3f4", 0x10238004},
      {"4.6.8b12", 0x04686012},
      {"4.6.8a123", 0x04684123},
      {"4.6.8d1", 0x04682001},
      {"4.6.8R1", 0x04688001},
      {"4.6.8c1", 0x04680001},
      {"4.6.8P1234", 0x0468A123},
      {"49", 0x04000000},  // '9' is never a second major digit: it is read as the release type
      {"4.", 0x04008000},
      {"4.6.", 0x04608000},
      {"4p2", 0x0400A002},
      {"4.6x", 0x04600000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, VersionStringToNumber(c.text));
  }
}

}  // namespace
