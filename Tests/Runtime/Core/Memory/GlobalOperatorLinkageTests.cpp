#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The probe links the memory manager and refers to nothing in it (see LinkProbe.cpp); a test binary
// cannot show this itself, since its own objects already use operator new.
TEST(GlobalOperatorLinkage, AProgramThatNamesNothingStillGetsTheReplacements) {
  EXPECT_EQ(0, std::system(ORVEX_LINK_PROBE_PATH));
}

}  // namespace
