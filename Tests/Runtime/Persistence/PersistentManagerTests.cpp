#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Persistence/Remapper.h"
#include "Runtime/Persistence/SerializedFile.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/ClassList.h"
#include "Tests/Runtime/Persistence/PersistenceTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

class PersistentManagerTest : public testing::Test {
 protected:
  PersistentManagerTest() { SetCurrentDirectory(m_Folder.Path()); }
  ~PersistentManagerTest() override {
    PersistenceTestObject::onRead = nullptr;
    DestroyPersistentObjects();
    m_Manager.reset();
    ClearCurrentDirectory();
  }

  PersistenceTestObject* Load(const std::string& pathName, int32_t pathID) {
    return static_cast<PersistenceTestObject*>(
        InstanceIDToObject(m_Manager->GetInstanceIDFromPathAndFileID(pathName, pathID)));
  }

  // A file of test objects with the given path IDs, values and names, and no references.
  std::string WriteObjects(const std::string& name, const std::vector<std::pair<int32_t, int32_t>>& objects) {
    std::vector<TestObjectHandle> sources;
    SerializedFileBuilder builder;
    for (auto [pathID, value] : objects) {
      sources.push_back(NewTestObject(value, name));
      builder.AddObject(pathID, *sources.back());
    }
    return m_Folder.WriteFile(name, builder.Build());
  }

  TempFolder m_Folder;
  std::unique_ptr<PathNamePersistentManager> m_Manager = std::make_unique<PathNamePersistentManager>();
};

TEST(PathNamePersistentManager, PathNamesIgnoreLetterCase) {
  PathNamePersistentManager manager;
  EXPECT_EQ(&manager, GetPersistentManager());
  EXPECT_EQ(&manager, GetPersistentManagerPtr());
  EXPECT_EQ(-1, manager.InsertPathName("Data/Level0", false));
  EXPECT_EQ(0u, manager.GetStreamCount());
  EXPECT_EQ(0, manager.InsertPathName("Data/Level0", true));
  EXPECT_EQ(1, manager.InsertPathName("Data/Level1", true));
  EXPECT_EQ(0, manager.InsertPathName("DATA/level0", true));
  EXPECT_EQ(0, manager.InsertPathName("data/LEVEL0", false));
  EXPECT_EQ("Data/Level0", manager.PathIDToPathName(0));
  EXPECT_EQ("Data/Level1", manager.PathIDToPathName(1));
  EXPECT_EQ("", manager.PathIDToPathName(2));
  EXPECT_EQ("", manager.PathIDToPathName(-1));
  EXPECT_EQ(2u, manager.GetStreamCount());
}

TEST_F(PersistentManagerTest, LoadsObjectsWithReferencesWithinAndAcrossFiles) {
  TestObjectHandle shared = NewTestObject(50, "shared");
  SerializedFileBuilder sharedFile;
  sharedFile.AddObject(5, *shared);
  m_Folder.WriteFile("shared.assets", sharedFile.Build());

  TestObjectHandle first = NewTestObject(10, "first");
  TestObjectHandle second = NewTestObject(20, "second");
  first->m_Reference = second.get();
  second->m_Reference = PPtr<Object>::FromInstanceID(shared->GetInstanceID());
  SerializedFileBuilder mainFile;
  mainFile.AddObject(1, *first);
  mainFile.AddObject(2, *second);
  mainFile.AddExternal({"shared.assets", {}, 0, ""});
  mainFile.MapReference(shared->GetInstanceID(), 1, 5);
  m_Folder.WriteFile("main.assets", mainFile.Build());

  PersistenceTestObject* loaded = Load("main.assets", 1);
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(10, loaded->m_Value);
  EXPECT_EQ("first", loaded->m_Name);
  EXPECT_TRUE(loaded->IsPersistent());
  EXPECT_EQ(std::vector<int>{kAwakeFromFile}, loaded->awakeModes);
  EXPECT_EQ(loaded, Object::IDToPointer(loaded->GetInstanceID()));

  EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID("main.assets", 2), loaded->m_Reference.GetInstanceID());
  auto* next = static_cast<PersistenceTestObject*>(loaded->m_Reference.Get());
  ASSERT_NE(nullptr, next);
  EXPECT_EQ(20, next->m_Value);
  auto* far = static_cast<PersistenceTestObject*>(next->m_Reference.Get());
  ASSERT_NE(nullptr, far);
  EXPECT_EQ(50, far->m_Value);
  EXPECT_EQ("shared", far->m_Name);
  EXPECT_EQ(m_Manager->GetInstanceIDFromPathAndFileID("shared.assets", 5), far->GetInstanceID());
  EXPECT_TRUE(m_Manager->IsStreamLoaded("shared.assets"));
  EXPECT_FALSE(m_Manager->IsStreamPathLoaded("shared.assets"));  // opened on demand, not loaded as a stream
}

TEST_F(PersistentManagerTest, NullAndUnknownReferences) {
  // References to file ID 7, which the file does not list, and to path ID 0 read as null.
  std::vector<uint8_t> payload = {1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0};
  std::vector<uint8_t> nullPayload = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  SerializedFileBuilder builder;
  builder.AddObject(1, PersistenceTestObject::kClassID, payload);
  builder.AddObject(2, PersistenceTestObject::kClassID, nullPayload);
  m_Folder.WriteFile("refs.assets", builder.Build());
  EXPECT_EQ(0, Load("refs.assets", 1)->m_Reference.GetInstanceID());
  EXPECT_EQ(0, Load("refs.assets", 2)->m_Reference.GetInstanceID());
}

TEST_F(PersistentManagerTest, WhatCannotBeLoadedGivesNull) {
  WriteObjects("one.assets", {{1, 1}});
  m_Folder.WriteFile("corrupt.assets", {1, 2, 3});
  LogCapture log;
  EXPECT_EQ(nullptr, Load("one.assets", 2));      // no such object
  EXPECT_EQ(nullptr, Load("missing.assets", 1));  // no such file
  EXPECT_EQ(nullptr, Load("corrupt.assets", 1));  // a file that cannot be opened is dropped
  EXPECT_FALSE(m_Manager->IsStreamLoaded("corrupt.assets"));
  EXPECT_EQ(nullptr, m_Manager->LoadObject(123456));  // an ID nobody handed out
  EXPECT_EQ(nullptr, InstanceIDToObject(-40));        // runtime IDs are never loaded
}

TEST_F(PersistentManagerTest, ClassIDOfAMissingFileTriesAgainLater) {
  EXPECT_EQ(-1, m_Manager->GetClassIDFromPathAndFileID("later.assets", 1));
  EXPECT_EQ(0, m_Manager->InsertPathName("later.assets", false));
  WriteObjects("later.assets", {{1, 1}});
  EXPECT_EQ(PersistenceTestObject::kClassID, m_Manager->GetClassIDFromPathAndFileID("later.assets", 1));
  EXPECT_EQ(-1, m_Manager->GetClassIDFromPathAndFileID("later.assets", 2));
}

TEST_F(PersistentManagerTest, PathRemap) {
  m_Manager->SetPathRemap("Library/Thing", "/first/place");
  EXPECT_EQ("/first/place", m_Manager->RemapToAbsolutePath("LIBRARY/thing"));
  m_Manager->SetPathRemap("library/THING", "/second/place");
  EXPECT_EQ("/first/place", m_Manager->RemapToAbsolutePath("library/thing"));
  m_Manager->SetPathRemap("LIBRARY/THING", "");
  EXPECT_EQ(m_Folder.Path() + "/library/thing", m_Manager->RemapToAbsolutePath("library/thing"));
  EXPECT_EQ("/absolute", m_Manager->RemapToAbsolutePath("/absolute"));
}

TEST_F(PersistentManagerTest, BuiltinResourcesAreRecognisedByName) {
  for (const char* name :
       {"library/orvex default resources", "Library/Orvex_Web_Old", "LIBRARY/ORVEX EDITOR RESOURCES"})
    EXPECT_TRUE(PersistentManager::IsBuiltinResourcesFile(name)) << name;
  EXPECT_FALSE(PersistentManager::IsBuiltinResourcesFile("library/orvex default resources2"));

  SerializedFileBuilder builder;
  builder.SetEngineVersion("built by another version")
      .AddObject(1, PersistenceTestObject::kClassID, std::vector<uint8_t>(16, 0));
  const std::string path = m_Folder.WriteFile("elsewhere/editor.res", builder.Build());
  m_Manager->SetPathRemap("LIBRARY/ORVEX EDITOR RESOURCES", path);
  SerializedFile* file = m_Manager->GetSerializedFileForPath("LIBRARY/ORVEX EDITOR RESOURCES");
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(uint32_t(kBuiltinResourcesFile | kSerializedFileRead), file->GetOptions());
  PersistenceTestObject* object = Load("library/orvex editor resources", 1);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(0xF, object->GetHideFlags());
}

TEST_F(PersistentManagerTest, ResourceImagesBesideTheFile) {
  WriteObjects("textures.assets", {{1, 1}});
  m_Folder.WriteFile("textures.assets.res", {1, 2, 3, 4, 5});
  const SerializedFile* file = m_Manager->GetSerializedFileForPath("textures.assets");
  ASSERT_NE(nullptr, file);
  const ResourceImageGroup& images = file->GetResourceImageGroup();
  EXPECT_EQ(nullptr, images.resourceImages[kResourceImageSlotGPU]);
  ASSERT_NE(nullptr, images.resourceImages[kResourceImageSlotDefault]);
  EXPECT_EQ(5u, images.resourceImages[kResourceImageSlotDefault]->GetSize());
  EXPECT_EQ(nullptr, images.resourceImages[kResourceImageSlotStreamed]);
}

TEST_F(PersistentManagerTest, TranslationMapsOfAFileThatNamesItself) {
  SerializedFileBuilder builder;
  builder.AddObject(1, PersistenceTestObject::kClassID, std::vector<uint8_t>(16, 0));
  builder.AddExternal({"other.assets", {}, 0, ""});
  builder.AddExternal({"SELF.assets", {}, 0, ""});
  m_Folder.WriteFile("self.assets", builder.Build());
  ASSERT_NE(nullptr, m_Manager->GetSerializedFileForPath("self.assets"));
  const int32_t self = m_Manager->InsertPathName("self.assets", false);
  const int32_t other = m_Manager->InsertPathName("other.assets", false);
  EXPECT_EQ(0, m_Manager->GlobalToLocalFileID(self, self));
  EXPECT_EQ(1, m_Manager->GlobalToLocalFileID(self, other));
  EXPECT_EQ(self, m_Manager->LocalToGlobalFileIndex(self, 0));
  EXPECT_EQ(self, m_Manager->LocalToGlobalFileIndex(self, 2));
  EXPECT_EQ(other, m_Manager->LocalToGlobalFileIndex(self, 1));
  EXPECT_FALSE(m_Manager->IsStreamLoaded("other.assets"));  // referenced files are not opened
}

// Names inside a file may come from a download: they never reach outside the data folders.
TEST_F(PersistentManagerTest, ExternalNamesStayRelative) {
  SerializedFileBuilder builder;
  builder.AddObject(1, PersistenceTestObject::kClassID, std::vector<uint8_t>(16, 0));
  builder.AddExternal({"/etc/passwd", {}, 0, ""});
  builder.AddExternal({"../../secret.assets", {}, 0, ""});
  m_Folder.WriteFile("bundle.assets", builder.Build());
  ASSERT_NE(nullptr, m_Manager->GetSerializedFileForPath("bundle.assets"));
  const int32_t self = m_Manager->InsertPathName("bundle.assets", false);
  EXPECT_EQ("etc/passwd", m_Manager->PathIDToPathName(m_Manager->LocalToGlobalFileIndex(self, 1)));
  EXPECT_EQ("secret.assets", m_Manager->PathIDToPathName(m_Manager->LocalToGlobalFileIndex(self, 2)));
}

TEST_F(PersistentManagerTest, UnloadUnusedStreamsClosesFilesThatCanBeOpenedAgain) {
  {
    LogCapture log;
    m_Manager->UnloadUnusedStreams();
    EXPECT_EQ(
        "Unloading 0 Unused Serialized files (Serialized files now loaded: 0 / Dirty serialized files: 0)\n",
        log.Text());
  }
  WriteObjects("level.assets", {{1, 11}});
  const std::string external = WriteObjects("external.assets", {{1, 22}});
  ASSERT_TRUE(m_Manager->LoadExternalStream("external", external));
  SerializedFileBuilder memoryBuilder;
  TestObjectHandle inMemory = NewTestObject(33, "memory");
  memoryBuilder.AddObject(1, *inMemory);
  MemoryFile memory(memoryBuilder.Build());
  ASSERT_TRUE(m_Manager->LoadStreamFromMemory("memory", memory.Blocks(), 0, memory.Size()));

  PersistenceTestObject* object = Load("level.assets", 1);
  ASSERT_NE(nullptr, object);
  const int32_t instanceID = object->GetInstanceID();
  DestroyObjectForTest(object);
  {
    LogCapture log;
    m_Manager->UnloadUnusedStreams();
    EXPECT_EQ(
        "Unloading 1 Unused Serialized files (Serialized files now loaded: 2 / Dirty serialized files: 0)\n",
        log.Text());
  }
  EXPECT_FALSE(m_Manager->IsStreamLoaded("level.assets"));
  EXPECT_TRUE(m_Manager->IsStreamLoaded("external"));
  EXPECT_TRUE(m_Manager->IsStreamLoaded("memory"));

  Object* again = InstanceIDToObject(instanceID);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(11, static_cast<PersistenceTestObject*>(again)->m_Value);
  EXPECT_EQ(22, Load("external", 1)->m_Value);
  EXPECT_EQ(33, Load("memory", 1)->m_Value);
}

TEST_F(PersistentManagerTest, ExternalStreams) {
  const std::string path = WriteObjects("on-disk.bin", {{1, 5}});
  EXPECT_FALSE(m_Manager->LoadExternalStream("named", (m_Folder / "absent.bin")));
  EXPECT_FALSE(m_Manager->IsStreamPathLoaded("named"));
  ASSERT_TRUE(m_Manager->LoadExternalStream("named", path));
  EXPECT_TRUE(m_Manager->IsStreamPathLoaded("named"));
  EXPECT_TRUE(m_Manager->GetSerializedFileForPath("named")->IsExplicitPath());
  EXPECT_EQ(5, Load("named", 1)->m_Value);
  {
    LogCapture log;
    EXPECT_TRUE(m_Manager->LoadExternalStream("NAMED", path));
    EXPECT_TRUE(log.Contains("Tryng to load a stream which is already loaded."));
  }
  m_Folder.WriteFile("corrupt.bin", {0, 0, 0});
  EXPECT_FALSE(m_Manager->LoadExternalStream("broken", (m_Folder / "corrupt.bin")));
  EXPECT_FALSE(m_Manager->IsStreamLoaded("broken"));
  EXPECT_FALSE(m_Manager->IsStreamPathLoaded("broken"));

  m_Manager->UnloadStream("named");
  EXPECT_FALSE(m_Manager->IsStreamLoaded("named"));
  EXPECT_FALSE(m_Manager->IsStreamPathLoaded("named"));
  m_Manager->UnloadStream("never heard of");
  EXPECT_EQ(-1, m_Manager->InsertPathName("never heard of", false));
}

TEST_F(PersistentManagerTest, StreamsFromMemory) {
  SerializedFileBuilder builder;
  TestObjectHandle source = NewTestObject(44, "from memory");
  builder.AddObject(3, *source);
  std::vector<uint8_t> bytes(64, 0);  // the file lies at offset 64 of the blocks
  const std::vector<uint8_t> file = builder.Build();
  bytes.insert(bytes.end(), file.begin(), file.end());
  MemoryFile memory(bytes);
  ASSERT_TRUE(m_Manager->LoadStreamFromMemory("CAB-1", memory.Blocks(), 64, memory.Size()));
  EXPECT_TRUE(m_Manager->IsStreamPathLoaded("CAB-1"));
  EXPECT_TRUE(m_Manager->GetSerializedFileForPath("CAB-1")->IsMemoryBased());
  PersistenceTestObject* object = Load("CAB-1", 3);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ("from memory", object->m_Name);

  MemoryFile garbage(std::vector<uint8_t>(100, 0xFF));
  EXPECT_FALSE(m_Manager->LoadStreamFromMemory("CAB-2", garbage.Blocks(), 0, garbage.Size()));
  EXPECT_FALSE(m_Manager->IsStreamPathLoaded("CAB-2"));
}

TEST_F(PersistentManagerTest, ReloadFromDisk) {
  WriteObjects("reload.assets", {{1, 9}});
  PersistenceTestObject* object = Load("reload.assets", 1);
  ASSERT_NE(nullptr, object);
  object->m_Value = 1000;
  EXPECT_TRUE(m_Manager->ReloadFromDisk(object));
  EXPECT_EQ(9, object->m_Value);
  EXPECT_EQ((std::vector<int>{kAwakeFromFile, kAwakeFromFile}), object->awakeModes);

  LogCapture log;
  TestObjectHandle runtime = NewTestObject(1, "runtime");
  EXPECT_FALSE(m_Manager->ReloadFromDisk(runtime.get()));
  EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
  m_Manager->UnloadUnusedStreams();
  ASSERT_TRUE(DeleteFileOrDirectory("reload.assets"));
  EXPECT_FALSE(m_Manager->ReloadFromDisk(object));
  EXPECT_TRUE(log.Contains("Trying to reload asset but can't find object on disk"));
}

TEST_F(PersistentManagerTest, MakeObjectUnpersistent) {
  WriteObjects("objects.assets", {{1, 1}, {2, 2}, {3, 3}});
  PersistenceTestObject* destroyed = Load("objects.assets", 1);
  PersistenceTestObject* forgotten = Load("objects.assets", 2);
  const int32_t neverLoaded = m_Manager->GetInstanceIDFromPathAndFileID("objects.assets", 3);
  const int32_t destroyedID = destroyed->GetInstanceID();

  m_Manager->MakeObjectUnpersistent(destroyedID, 1);
  EXPECT_FALSE(destroyed->IsPersistent());
  EXPECT_FALSE(m_Manager->GetSerializedFileForPath("objects.assets")->IsAvailable(1));
  EXPECT_NE(destroyedID, m_Manager->GetInstanceIDFromPathAndFileID("objects.assets", 1));

  m_Manager->MakeObjectUnpersistent(forgotten->GetInstanceID(), 0);
  EXPECT_FALSE(forgotten->IsPersistent());
  EXPECT_TRUE(m_Manager->GetSerializedFileForPath("objects.assets")->IsAvailable(2));

  EXPECT_TRUE(m_Manager->IsObjectAvailable(neverLoaded));
  m_Manager->MakeObjectUnpersistent(neverLoaded, 1);
  EXPECT_FALSE(m_Manager->IsObjectAvailable(neverLoaded));

  // An object in memory that is not persistent is left alone.
  TestObjectHandle runtime = NewTestObject(1, "runtime");
  m_Manager->MakeObjectUnpersistent(runtime->GetInstanceID(), 1);
  EXPECT_FALSE(runtime->IsPersistent());
}

TEST_F(PersistentManagerTest, IsObjectAvailable) {
  SerializedFileBuilder builder;
  builder.AddObject(1, PersistenceTestObject::kClassID, std::vector<uint8_t>(16, 0));
  builder.AddObject(2, ClassID::GameManager, {});  // abstract
  builder.AddObject(3, 7, {});                     // not a class
  m_Folder.WriteFile("available.assets", builder.Build());
  auto id = [&](int32_t pathID) {
    return m_Manager->GetInstanceIDFromPathAndFileID("available.assets", pathID);
  };
  EXPECT_TRUE(m_Manager->IsObjectAvailable(id(1)));
  EXPECT_TRUE(IsObjectAvailable(id(1)));
  EXPECT_FALSE(m_Manager->IsObjectAvailable(id(2)));
  EXPECT_FALSE(m_Manager->IsObjectAvailable(id(3)));
  EXPECT_FALSE(m_Manager->IsObjectAvailable(id(4)));
  EXPECT_FALSE(m_Manager->IsObjectAvailable(987654));
}

TEST_F(PersistentManagerTest, InstanceIDsOfAPath) {
  WriteObjects("ids.assets", {{1, 1}, {2, 2}});
  PersistenceTestObject* loaded = Load("ids.assets", 1);
  const int32_t notLoaded = m_Manager->GetInstanceIDFromPathAndFileID("ids.assets", 2);
  std::set<int32_t> ids;
  m_Manager->GetLoadedInstanceIDsAtPath("ids.assets", ids);
  EXPECT_EQ(std::set<int32_t>{loaded->GetInstanceID()}, ids);
  m_Manager->GetLoadedInstanceIDsAtPath("unknown.assets", ids);
  EXPECT_EQ(1u, ids.size());

  EXPECT_FALSE(m_Manager->RemoveInstanceIDsOfPath("unknown.assets"));
  EXPECT_TRUE(m_Manager->RemoveInstanceIDsOfPath("ids.assets"));
  EXPECT_NE(notLoaded, m_Manager->GetInstanceIDFromPathAndFileID("ids.assets", 2));
  EXPECT_NE(loaded->GetInstanceID(), m_Manager->GetInstanceIDFromPathAndFileID("ids.assets", 1));
}

// While an object is read, references written for the file being read resolve against it; a file it does
// not list yet becomes a new external.
TEST_F(PersistentManagerTest, WritingReferencesInsideARead) {
  WriteObjects("writer.assets", {{1, 1}});
  WriteObjects("target.assets", {{8, 8}});
  const int32_t target = m_Manager->GetInstanceIDFromPathAndFileID("target.assets", 8);
  const int32_t sibling = m_Manager->GetInstanceIDFromPathAndFileID("writer.assets", 4);
  std::vector<LocalSerializedObjectIdentifier> written;
  PersistenceTestObject::onRead = [&](PersistenceTestObject&) {
    for (int32_t instanceID : {target, sibling, target, 0, -12}) {
      LocalSerializedObjectIdentifier identifier;
      GetPersistentManagerPtr()->InstanceIDToSerializedIdentifier(instanceID, identifier);
      written.push_back(identifier);
    }
  };
  ASSERT_NE(nullptr, Load("writer.assets", 1));
  ASSERT_EQ(5u, written.size());
  EXPECT_EQ(1, written[0].localSerializedFileIndex);
  EXPECT_EQ(8, written[0].localIdentifierInFile);
  EXPECT_EQ(0, written[1].localSerializedFileIndex);
  EXPECT_EQ(4, written[1].localIdentifierInFile);
  EXPECT_EQ(1, written[2].localSerializedFileIndex);
  for (size_t i : {3u, 4u}) {
    EXPECT_EQ(0, written[i].localSerializedFileIndex);
    EXPECT_EQ(0, written[i].localIdentifierInFile);
  }
  const SerializedFile* file = m_Manager->GetSerializedFileForPath("writer.assets");
  ASSERT_EQ(1u, file->GetExternals().size());
  EXPECT_EQ("target.assets", file->GetExternals()[0].pathName);

  // Outside a read no file is active: nothing to translate against.
  LocalSerializedObjectIdentifier outside;
  m_Manager->InstanceIDToSerializedIdentifier(target, outside);
  EXPECT_EQ(0, outside.localIdentifierInFile);
  int32_t instanceID = -1;
  m_Manager->LocalIdentifierToInstanceID({0, 8}, instanceID);
  EXPECT_EQ(0, instanceID);
}

TEST_F(PersistentManagerTest, RaiseInstanceIDFloor) {
  WriteObjects("floor.assets", {{1, 1}, {2, 2}});
  EXPECT_EQ(2, m_Manager->GetInstanceIDFromPathAndFileID("floor.assets", 1));
  m_Manager->RaiseInstanceIDFloor();
  EXPECT_EQ(10002, m_Manager->GetInstanceIDFromPathAndFileID("floor.assets", 2));
  TestObjectHandle runtime = NewTestObject(1, "runtime");
  EXPECT_LE(runtime->GetInstanceID(), -10002);
}

TEST(PersistentManagerLifetime, CleanupDestroysTheProcessWideManager) {
  EXPECT_EQ(nullptr, GetPersistentManager());
  InitPersistentManager();
  PersistentManager* manager = GetPersistentManager();
  ASSERT_NE(nullptr, manager);
  EXPECT_EQ(manager, GetPersistentManagerPtr());
  EXPECT_EQ(-1, manager->InsertPathName("x", false));
  CleanupPersistentManager();
  EXPECT_EQ(nullptr, GetPersistentManager());
  EXPECT_EQ(nullptr, GetInstalledPersistentManager());
}

}  // namespace
