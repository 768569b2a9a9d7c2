#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/MemoryPool.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

template <char Name>
void Initialize() {
  Calls().push_back(std::string("init ") + Name);
}

template <char Name>
void Cleanup() {
  Calls().push_back(std::string("cleanup ") + Name);
}

// Registered from static initialisers, as engine units do, in an order unlike the run order.
const bool g_Registered = [] {
  RegisterRuntimeInitializeAndCleanup(&Initialize<'c'>, &Cleanup<'c'>, 5);
  RegisterRuntimeInitializeAndCleanup(&Initialize<'a'>, &Cleanup<'a'>, -1);
  RegisterRuntimeInitializeAndCleanup(&Initialize<'b'>, nullptr, 0);
  RegisterRuntimeInitializeAndCleanup(nullptr, &Cleanup<'d'>, 0);
  return true;
}();

TEST(RuntimeInitializeAndCleanup, InitialisesByOrderAndCleansUpInReverse) {
  ASSERT_TRUE(g_Registered);
  // The process-wide pool list is one of the registered units; a pool handed to it lives until clean-up.
  MemoryPool::RegisterPool(new MemoryPool(true, "mempoolalloc", 24, 32768));

  Calls().clear();  // the test main has run the callbacks once already
  RunRuntimeInitializeCallbacks();
  const std::vector<std::string> initialised = Calls();
  EXPECT_EQ((std::vector<std::string>{"init a", "init b", "init c"}), initialised);

  Calls().clear();
  RunRuntimeCleanupCallbacks();
  const std::vector<std::string> cleaned = Calls();
  ASSERT_EQ(3u, cleaned.size());
  EXPECT_EQ("cleanup c", cleaned[0]);
  EXPECT_EQ("cleanup a", cleaned[2]);  // ran first, cleaned last

  // Pools can be registered again after clean-up (the list starts anew) without leaking.
  MemoryPool::RegisterPool(new MemoryPool(false, "late", 8, 64));
}

TEST(RuntimeInitializeAndCleanupDeathTest, TableHoldsAtMostFortyEntries) {
  EXPECT_DEATH(
      {
        for (int i = 0; i < 41; ++i)
          RegisterRuntimeInitializeAndCleanup(nullptr, nullptr, 0);
      },
      "");
}

}  // namespace
