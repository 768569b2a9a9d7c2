#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Objects/ConstantString.h"

namespace {

TEST(ConstantString, CommonTextsAreSharedAndOthersCopied) {
  ConstantString name;
  EXPECT_STREQ("", name.c_str());
  EXPECT_EQ(CommonStringTable::GetEmptyString(), name.c_str());
  EXPECT_FALSE(name.IsHeapCopy());

  name.Assign("TextMesh", kMemBaseObject);
  EXPECT_EQ(CommonStringTable::Find("TextMesh"), name.c_str());
  EXPECT_FALSE(name.IsHeapCopy());

  const char text[] = "Main Camera";
  name.Assign(text, kMemBaseObject);
  EXPECT_TRUE(name.IsHeapCopy());
  EXPECT_NE(text, name.c_str());
  EXPECT_STREQ("Main Camera", name.c_str());
  EXPECT_EQ(1u, name.GetReferenceCount());
  EXPECT_EQ(nullptr, CommonStringTable::Find("Main Camera"));
  EXPECT_EQ(nullptr, CommonStringTable::Find("textmesh"));  // exact bytes only
}

TEST(ConstantString, CopiesShareOneCountedText) {
  ConstantString first;
  first.Assign("Player", kMemBaseObject);
  {
    ConstantString second;
    second.AssignCopy(first);
    EXPECT_EQ(first.c_str(), second.c_str());
    EXPECT_EQ(2u, first.GetReferenceCount());
  }
  EXPECT_EQ(1u, first.GetReferenceCount());
  first.Release();
  EXPECT_STREQ("", first.c_str());
  EXPECT_FALSE(first.IsHeapCopy());
}

TEST(ConstantString, AssigningItsOwnTextKeepsIt) {
  ConstantString name;
  name.Assign("Lantern", kMemBaseObject);
  name.Assign(name.c_str(), kMemBaseObject);
  EXPECT_STREQ("Lantern", name.c_str());
  name.AssignCopy(name);
  EXPECT_STREQ("Lantern", name.c_str());
  EXPECT_EQ(1u, name.GetReferenceCount());
}

// The count has 16 bits: a share past 65535 gets a copy of its own instead of carrying into the label.
TEST(ConstantString, ShareBeyondTheCountLimitCopiesTheText) {
  ConstantString original;
  original.Assign("Bullet", kMemBaseObject);
  std::vector<ConstantString> shares(0xFFFE);
  for (ConstantString& share : shares)
    share.AssignCopy(original);
  EXPECT_EQ(0xFFFFu, original.GetReferenceCount());
  EXPECT_EQ(original.c_str(), shares.back().c_str());

  ConstantString overflow;
  overflow.AssignCopy(original);
  EXPECT_NE(original.c_str(), overflow.c_str());
  EXPECT_STREQ("Bullet", overflow.c_str());
  EXPECT_EQ(1u, overflow.GetReferenceCount());
  EXPECT_EQ(0xFFFFu, original.GetReferenceCount());
}

TEST(ConstantString, CopiesAreReleasedSafelyFromManyThreads) {
  ConstantString original;
  original.Assign("Shared", kMemBaseObject);
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&original] {
      for (int i = 0; i < 2000; ++i) {
        ConstantString copy;
        copy.AssignCopy(original);
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(1u, original.GetReferenceCount());
}

}  // namespace
