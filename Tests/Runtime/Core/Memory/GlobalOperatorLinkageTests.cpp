// This program links the memory manager but names none of its symbols: the object file that replaces the
// global operator new/delete must be linked in all the same. A weak reference does not pull an object
// file in by itself, so it resolves only when the replacement arrived by the library's own means.
#include <gtest/gtest.h>

extern "C" int OrvexGlobalOperatorNewLinked() __attribute__((weak));

namespace {

TEST(GlobalOperatorLinkage, ReplacementsArriveWithoutAnyReference) {
  ASSERT_NE(nullptr, &OrvexGlobalOperatorNewLinked);
  EXPECT_EQ(1, OrvexGlobalOperatorNewLinked());
  int* value = new int(3);  // served by the replacement: before start-up, from the fallback heap
  EXPECT_EQ(3, *value);
  delete value;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
