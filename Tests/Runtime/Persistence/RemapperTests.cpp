#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "Runtime/Persistence/Remapper.h"
#include "Runtime/Objects/ClassList.h"
#include "Tests/Runtime/Persistence/PersistenceTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

SerializedIdentifier Where(Remapper& remapper, int32_t instanceID, bool* known = nullptr) {
  SerializedIdentifier identifier;
  const bool found = remapper.InstanceIDToSerializedIdentifier(instanceID, identifier);
  if (known != nullptr) *known = found;
  return identifier;
}

TEST(Remapper, HandsOutEvenIDsInOrderOfFirstUse) {
  Remapper remapper;
  EXPECT_EQ(2, remapper.GetOrCreateInstanceID({0, 17}));
  EXPECT_EQ(4, remapper.GetOrCreateInstanceID({1, 17}));
  EXPECT_EQ(2, remapper.GetOrCreateInstanceID({0, 17}));
  EXPECT_EQ(6, remapper.GetOrCreateInstanceID({0, -3}));
  EXPECT_EQ(0, remapper.GetOrCreateInstanceID({-1, 17}));
  EXPECT_EQ(3u, remapper.GetEntryCount());
  EXPECT_EQ(6, remapper.GetHighestInstanceID());

  bool known = false;
  EXPECT_EQ((SerializedIdentifier{1, 17}), Where(remapper, 4, &known));
  EXPECT_TRUE(known);
  EXPECT_EQ((SerializedIdentifier{-1, 0}), Where(remapper, 8, &known));
  EXPECT_FALSE(known);
}

TEST(Remapper, InstanceIDFloor) {
  Remapper low;
  for (int pathID = 1; pathID <= 20; ++pathID)
    low.GetOrCreateInstanceID({0, pathID});
  EXPECT_EQ(40, low.GetHighestInstanceID());
  low.RaiseInstanceIDFloor();
  EXPECT_EQ(10002, low.GetOrCreateInstanceID({0, 21}));

  Remapper high;
  for (int pathID = 1; pathID <= 6000; ++pathID)
    high.GetOrCreateInstanceID({0, pathID});
  high.RaiseInstanceIDFloor();
  EXPECT_EQ(12002, high.GetOrCreateInstanceID({0, 6001}));
}

TEST(Remapper, PreallocatedRange) {
  Remapper remapper;
  for (int pathID = 1; pathID <= 50; ++pathID)
    remapper.GetOrCreateInstanceID({2, pathID});
  ASSERT_EQ(100, remapper.GetHighestInstanceID());
  ASSERT_TRUE(remapper.PreallocateIDs(5, 7, 7));
  EXPECT_EQ(116, remapper.GetHighestInstanceID());
  EXPECT_EQ(108, remapper.GetOrCreateInstanceID({5, 3}));
  EXPECT_EQ(102, remapper.GetOrCreateInstanceID({5, 0}));
  EXPECT_EQ((SerializedIdentifier{5, 3}), Where(remapper, 108));
  EXPECT_EQ((SerializedIdentifier{5, 7}), Where(remapper, 116));
  EXPECT_TRUE(remapper.IsPreallocatedID(116));
  EXPECT_FALSE(remapper.IsPreallocatedID(118));
  bool known = true;
  Where(remapper, 118, &known);  // past the end: looked up in the tables
  EXPECT_FALSE(known);
  EXPECT_EQ(50u, remapper.GetEntryCount());  // nothing entered

  // Path IDs of the range's file that it does not cover take ordinary IDs instead of another's.
  EXPECT_EQ(118, remapper.GetOrCreateInstanceID({5, 8}));
  EXPECT_EQ(120, remapper.GetOrCreateInstanceID({5, -1}));
  EXPECT_EQ((SerializedIdentifier{5, 8}), Where(remapper, 118));

  remapper.ClearPreallocatedIDs();
  Where(remapper, 108, &known);
  EXPECT_FALSE(known);  // handed out, not reused, no longer mapped back
  EXPECT_EQ(122, remapper.GetOrCreateInstanceID({5, 3}));
}

TEST(Remapper, PreallocatedRangesThatWouldOverflowAreRefused) {
  Remapper remapper;
  remapper.GetOrCreateInstanceID({0, 1});
  constexpr size_t kHugeFile = INT32_MAX;
  EXPECT_FALSE(remapper.PreallocateIDs(3, INT32_MAX, kHugeFile));
  EXPECT_FALSE(remapper.HasPreallocatedRange());
  EXPECT_EQ(2, remapper.GetHighestInstanceID());
  EXPECT_EQ(4, remapper.GetOrCreateInstanceID({3, INT32_MAX}));

  // The largest range that fits ends on the largest even ID; nothing is handed out after it.
  ASSERT_TRUE(remapper.PreallocateIDs(3, (INT32_MAX - 1 - 6) / 2, kHugeFile));
  EXPECT_EQ(INT32_MAX - 1, remapper.GetHighestInstanceID());
  remapper.ClearPreallocatedIDs();
  EXPECT_EQ(0, remapper.GetOrCreateInstanceID({0, 99}));
  EXPECT_EQ(2, remapper.GetOrCreateInstanceID({0, 1}));
  EXPECT_FALSE(remapper.PreallocateIDs(0, 0, 1));
}

// A range sized from a path ID far beyond the file's object count would leave no IDs for other files.
TEST(Remapper, PreallocatedRangeIsBoundedByTheObjectCount) {
  Remapper remapper;
  EXPECT_FALSE(remapper.PreallocateIDs(1, 1000000000, 2));
  EXPECT_FALSE(remapper.HasPreallocatedRange());
  EXPECT_EQ(0, remapper.GetHighestInstanceID());
  ASSERT_TRUE(remapper.PreallocateIDs(1, 4 * 100 + 256, 100));  // gaps left by deleted objects still fit
  remapper.ClearPreallocatedIDs();
  EXPECT_FALSE(remapper.PreallocateIDs(2, 4 * 100 + 257, 100));
}

TEST(Remapper, RemoveFileAndRemove) {
  Remapper remapper;
  const int32_t a = remapper.GetOrCreateInstanceID({4, INT32_MIN});
  const int32_t b = remapper.GetOrCreateInstanceID({4, INT32_MAX});
  const int32_t before = remapper.GetOrCreateInstanceID({3, 1});
  const int32_t after = remapper.GetOrCreateInstanceID({5, 1});

  std::vector<int32_t> removed{77};
  remapper.RemoveFile(9, removed);
  EXPECT_EQ(std::vector<int32_t>{77}, removed);
  remapper.RemoveFile(4, removed);
  EXPECT_EQ((std::vector<int32_t>{77, a, b}), removed);
  bool known = true;
  Where(remapper, a, &known);
  EXPECT_FALSE(known);
  Where(remapper, before, &known);
  EXPECT_TRUE(known);
  Where(remapper, after, &known);
  EXPECT_TRUE(known);

  remapper.Remove(before);
  remapper.Remove(12345);
  Where(remapper, before, &known);
  EXPECT_FALSE(known);
  EXPECT_NE(before, remapper.GetOrCreateInstanceID({3, 1}));  // a forgotten identifier gets a new ID
}

TEST(Remapper, CollectLoadedInstanceIDs) {
  Remapper remapper;
  const int32_t loadedID = remapper.GetOrCreateInstanceID({1, 1});
  remapper.GetOrCreateInstanceID({1, 2});
  const int32_t otherFile = remapper.GetOrCreateInstanceID({2, 1});
  Object* loaded = Object::Produce(ClassID::Mesh, loadedID, kMemBaseObject, kCreateObjectDefault);
  Object* elsewhere = Object::Produce(ClassID::Mesh, otherFile, kMemBaseObject, kCreateObjectDefault);
  std::set<int32_t> ids{-4};
  remapper.CollectLoadedInstanceIDs(1, ids);
  EXPECT_EQ((std::set<int32_t>{-4, loadedID}), ids);
  DestroyObjectForTest(loaded);
  DestroyObjectForTest(elsewhere);
}

}  // namespace
