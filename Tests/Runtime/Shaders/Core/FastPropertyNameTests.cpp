#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/WebFiles/CRC32.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

namespace {

constexpr uint32_t kVector = FastPropertyName::kBuiltinVector;
constexpr uint32_t kMatrix = FastPropertyName::kBuiltinMatrix;
constexpr uint32_t kTexture = FastPropertyName::kBuiltinTexEnv;

TEST(FastPropertyName, BuiltinNamesGetTheirKindAndNumber) {
  struct Case {
    const char* name;
    uint32_t id;
    const char* readBack;
  };
  const Case cases[] = {
      {"_Time", kVector | 63, "_Time"},
      {"_glesFogParams", kVector | 117, "_glesFogParams"},
      {"glstate_light1_position", kVector | 9,
       "orvex_LightPosition1"},  // an alias reads back as the table name
      {"orvex_World2Shadow0", kMatrix | 5, "_World2Shadow"},
      {"bump", kTexture | 7, "bump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FastPropertyName name(c.name);
    EXPECT_EQ(static_cast<uint32_t>(name.index), c.id);
    EXPECT_TRUE(name.IsBuiltin());
    EXPECT_STREQ(name.GetName(), c.readBack);
  }
}

TEST(FastPropertyName, OrdinaryNamesAreCountedAndCaseSensitive) {
  const int first = FastPropertyName("OrdinaryName_A").index;
  const int second = FastPropertyName("OrdinaryName_B").index;
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(FastPropertyName("OrdinaryName_A").index, first);
  // Per-object built-ins and wrongly cased names are ordinary names.
  for (const char* name : {"_time", "glstate_matrix_mvp", "orvex_Scale"}) {
    SCOPED_TRACE(name);
    const FastPropertyName ordinary(name);
    EXPECT_FALSE(ordinary.IsBuiltin());
    EXPECT_STREQ(ordinary.GetName(), name);
  }
  EXPECT_STREQ(FastPropertyName::GetName(-1), "<noninit>");
  EXPECT_STREQ(FastPropertyName::GetName(0x3FFFFFF0), "<noninit>");
}

TEST(FastPropertyName, HashIsTheCRC32WithoutItsTopFourBits) {
  EXPECT_EQ(FastPropertyName::GetNameHash(""), 0u);
  for (const char* name : {"_MainTex", "_Color", "a"}) {
    SCOPED_TRACE(name);
    const uint32_t crc = CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name)));
    EXPECT_EQ(FastPropertyName::GetNameHash(name), crc & 0x0FFFFFFFu);
  }
  const int id = FastPropertyName("HashedProperty").index;
  EXPECT_EQ(FastPropertyName::InitFromHash(FastPropertyName::GetNameHash("HashedProperty")), id);
  EXPECT_EQ(FastPropertyName::InitFromHash(FastPropertyName::GetNameHash("NeverRegisteredName")), -1);
}

TEST(FastPropertyName, CleanupNeverReissuesIds) {
  const int before = FastPropertyName("BeforeCleanup").index;
  FastPropertyName::Cleanup();
  EXPECT_STREQ(FastPropertyName::GetName(before), "<noninit>");
  EXPECT_GT(FastPropertyName("AfterCleanup").index, before);
  EXPECT_EQ(static_cast<uint32_t>(FastPropertyName("_Time").index), kVector | 63);
}

// Names are registered from the main thread and the loading thread at once.
TEST(FastPropertyName, ThreadsRegisteringTheSameNamesAgree) {
  constexpr int kThreads = 8, kNames = 64;
  std::vector<std::vector<int>> ids(kThreads, std::vector<int>(kNames));
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int n = 0; n < kNames; ++n)
        ids[t][(n + t) % kNames] =
            FastPropertyName(("ThreadedName" + std::to_string((n + t) % kNames)).c_str()).index;
    });
  for (std::thread& thread : threads)
    thread.join();
  for (int t = 1; t < kThreads; ++t)
    EXPECT_EQ(ids[t], ids[0]);
}

}  // namespace
