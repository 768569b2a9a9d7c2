#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Persistence/GlobalManagerLoading.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Persistence/Remapper.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Tests/Runtime/Persistence/PersistenceTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

int SlotClassID(int slot) {
  return GetManagerContext().m_ManagerClassIDs[slot];
}

void DestroyAllManagers() {
  std::vector<Object*> managers;
  Object::FindAllDerivedObjectPointers(ClassID::GameManager, &managers, false);
  for (Object* manager : managers)
    DestroyObjectForTest(manager);
}

class GlobalManagerLoading : public testing::Test {
 protected:
  GlobalManagerLoading() {
    SetCurrentDirectory(m_Folder.Path());
    DestroyAllManagers();
  }
  ~GlobalManagerLoading() override {
    DestroyAllManagers();
    DestroyPersistentObjects();
    m_Manager.reset();
    ClearCurrentDirectory();
  }

  // The bytes a manager of the class writes with its defaults.
  std::vector<uint8_t> DefaultPayload(int classID) {
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    std::vector<uint8_t> payload = SerializedFileBuilder().WritePayload(*manager);
    DestroyObjectForTest(manager);
    return payload;
  }

  // A main data file holding one manager for each global slot but the skipped classes, then the extras.
  void WriteMainData(const std::set<int>& skippedClassIDs, const std::vector<int>& extraClassIDs = {}) {
    SerializedFileBuilder builder;
    int pathID = 1;
    for (int slot = 0; slot <= ManagerContext::kLastGlobalManagerSlot; ++slot) {
      const int classID = SlotClassID(slot);
      if (classID == -1 || skippedClassIDs.count(classID) != 0) continue;
      builder.AddObject(pathID++, classID, DefaultPayload(classID));
    }
    for (int classID : extraClassIDs)
      builder.AddObject(pathID++, classID, DefaultPayload(classID));
    builder.AddObject(pathID++, PersistenceTestObject::kClassID, std::vector<uint8_t>(16, 0));
    m_Folder.WriteFile("mainData", builder.Build());
  }

  TempFolder m_Folder;
  std::unique_ptr<PathNamePersistentManager> m_Manager = std::make_unique<PathNamePersistentManager>();
};

TEST_F(GlobalManagerLoading, PreloadFillsTheFiveSettingsSlots) {
  WriteMainData({});
  std::string error = "unset";
  PreloadGlobalManagers(error, "mainData");
  EXPECT_EQ("", error);
  for (int slot : {0, 1, 10, 6, 11}) {
    SCOPED_TRACE(slot);
    ASSERT_NE(nullptr, GetManagerFromContext(slot));
    EXPECT_EQ(SlotClassID(slot), GetManagerFromContext(slot)->GetClassID());
    EXPECT_TRUE(GetManagerFromContext(slot)->IsPersistent());
  }
  EXPECT_EQ(nullptr, GetManagerFromContext(ManagerContext::kTagManager));
}

TEST_F(GlobalManagerLoading, PreloadStopsAtTheFirstMissingManager) {
  struct Case {
    int missingSlot;
    const char* error;
  };
  const Case cases[] = {
      {ManagerContext::kInputManager, "Could..... not preload global game manager #1   i=1"},
      {ManagerContext::kQualitySettings, "Could..... not preload global game manager #11   i=4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missingSlot);
    DestroyAllManagers();
    WriteMainData({SlotClassID(c.missingSlot)});
    {
      LogCapture quiet;
      m_Manager->UnloadUnusedStreams();  // the next open reads the file written for this case
    }
    std::string error;
    PreloadGlobalManagers(error, "mainData");
    EXPECT_EQ(c.error, error);
    EXPECT_NE(nullptr, GetManagerFromContext(ManagerContext::kPlayerSettings));
    EXPECT_EQ(nullptr, GetManagerFromContext(c.missingSlot));
  }
  std::string error;
  PreloadGlobalManagers(error, "no such file");
  EXPECT_EQ("Could..... not preload global game manager #0   i=0", error);
}

TEST_F(GlobalManagerLoading, MissingManagersAreCreatedFromCode) {
  const int audio = SlotClassID(ManagerContext::kAudioManager);
  ASSERT_EQ(11, audio);
  WriteMainData({audio});
  LogCapture log;
  std::string error = "unset";
  PlayerLoadGlobalManagers(error, "mainData");
  EXPECT_EQ("", error);
  EXPECT_EQ("Loading manager failed, creating from code 11\n", log.Text());
  GameManager* manager = GetManagerFromContext(ManagerContext::kAudioManager);
  ASSERT_NE(nullptr, manager);
  EXPECT_EQ(audio, manager->GetClassID());
  EXPECT_STREQ("AudioManager", manager->GetName());
  EXPECT_LT(manager->GetInstanceID(), 0);
  for (int slot = 0; slot <= ManagerContext::kLastGlobalManagerSlot; ++slot)
    EXPECT_NE(nullptr, GetManagerFromContext(slot)) << slot;
  for (int slot = ManagerContext::kSceneSettings; slot < ManagerContext::kManagerCount; ++slot)
    EXPECT_EQ(nullptr, GetManagerFromContext(slot)) << slot;

  // The floor is raised: objects first referenced or created from now on are above the start-up range.
  EXPECT_EQ(10002, m_Manager->GetInstanceIDFromPathAndFileID("other.assets", 1));
  TestObjectHandle runtime = NewTestObject(1, "after start-up");
  EXPECT_LE(runtime->GetInstanceID(), -10002);
}

TEST_F(GlobalManagerLoading, OnlyTheManagerFoundIsReadAndCounted) {
  const int time = SlotClassID(ManagerContext::kTimeManager);
  WriteMainData({}, {time});
  std::string error = "unset";
  PlayerLoadGlobalManagers(error, "mainData");
  EXPECT_EQ("", error);
  std::vector<int32_t> timeManagers;
  for (const ObjectInfo& info : m_Manager->GetSerializedFileForPath("mainData")->GetObjects()) {
    if (info.classID == time)
      timeManagers.push_back(m_Manager->GetInstanceIDFromPathAndFileID("mainData", info.pathID));
  }
  ASSERT_EQ(2u, timeManagers.size());
  const int32_t first = timeManagers[0];
  const int32_t second = timeManagers[1];
  ASSERT_NE(nullptr, GetManagerFromContext(ManagerContext::kTimeManager));
  EXPECT_EQ(first, GetManagerFromContext(ManagerContext::kTimeManager)->GetInstanceID());
  EXPECT_EQ(nullptr, Object::IDToPointer(second));
}

TEST_F(GlobalManagerLoading, ASecondLiveManagerFailsTheLoad) {
  const int time = SlotClassID(ManagerContext::kTimeManager);
  WriteMainData({});
  Object* early = Object::Produce(time, 0, kMemBaseObject, kCreateObjectDefault);
  ASSERT_NE(nullptr, early);
  std::string error;
  PlayerLoadGlobalManagers(error, "mainData");
  EXPECT_EQ("PlayerLoadGlobalManagers:  Too many instances of TimeManager\n", error);
  EXPECT_EQ(nullptr, GetManagerFromContext(ManagerContext::kTimeManager));
  EXPECT_NE(nullptr, GetManagerFromContext(ManagerContext::kTagManager));
  EXPECT_LT(m_Manager->GetRemapper().GetHighestInstanceID(), 10000);  // the floor stays where it was
}

TEST_F(GlobalManagerLoading, ValidationTextListsMissingAndAmbiguousGlobalSlots) {
  const int time = SlotClassID(ManagerContext::kTimeManager);
  for (int slot = 0; slot <= ManagerContext::kLastGlobalManagerSlot; ++slot) {
    const int classID = SlotClassID(slot);
    if (classID == -1 || slot == ManagerContext::kTagManager) continue;
    Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
  }
  Object::Produce(time, 0, kMemBaseObject, kCreateObjectDefault);
  std::string text = "unset";
  ValidateGlobalManagers(text);
  EXPECT_EQ(" Missing TagManager Too many instances of TimeManager", text);
  EXPECT_EQ(nullptr, GetManagerFromContext(ManagerContext::kTagManager));
  EXPECT_EQ(nullptr, GetManagerFromContext(ManagerContext::kTimeManager));
  EXPECT_NE(nullptr, GetManagerFromContext(ManagerContext::kInputManager));
  for (int slot = ManagerContext::kSceneSettings; slot < ManagerContext::kManagerCount; ++slot)
    EXPECT_EQ(nullptr, GetManagerFromContext(slot)) << slot;  // no scene yet: nothing to report
}

}  // namespace
