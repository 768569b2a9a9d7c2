#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Utilities/GlobalCallbacks.h"

namespace {

std::string g_Calls;
void First() {
  g_Calls += "1";
}
void Second() {
  g_Calls += "2";
}

TEST(GlobalCallbacksTest, SlotsFillInOrderAndASeventhFunctionIsDropped) {
  CallbackArray6 list;
  for (int i = 0; i < 6; ++i)
    list.Register(&First);
  list.Register(&Second);
  g_Calls.clear();
  list.Invoke();
  EXPECT_EQ(g_Calls, "111111");

  // One unregister clears every slot holding the function.
  list.Unregister(&First);
  g_Calls.clear();
  list.Invoke();
  EXPECT_EQ(g_Calls, "");
}

TEST(GlobalCallbacksTest, ListsWithHolesCallTheirSlotsInOrder) {
  CallbackArray6 list;
  list.Register(&Second);
  list.Register(&First);
  list.Register(&Second);
  list.slots[1] = nullptr;
  g_Calls.clear();
  list.Invoke();
  EXPECT_EQ(g_Calls, "22");

  GlobalCallbacks callbacks;
  callbacks.didUnloadUnusedAssets.Register(&First);
  callbacks.Initialize();
  g_Calls.clear();
  callbacks.didUnloadUnusedAssets.Invoke();
  EXPECT_EQ(g_Calls, "");
}

}  // namespace
