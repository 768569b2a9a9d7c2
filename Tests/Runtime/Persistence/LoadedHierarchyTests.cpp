// Scene files whose links are wrong on purpose: loading repairs them before anything walks them, so each
// load ends in the repair's error and a hierarchy whose links agree, whichever way it is loaded.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Tests/Runtime/Persistence/PersistenceTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScenePayloads.h"

namespace {

// A component class with no fields of its own beyond its game object.
constexpr int kPlainComponent = ClassID::MeshFilter;

struct FileObject {
  int32_t pathID;
  int classID;
  std::vector<uint8_t> payload;
};

FileObject GameObjectAt(int32_t pathID, std::vector<std::pair<int32_t, int32_t>> components) {
  ScenePayloads::GameObjectFields fields;
  fields.components = std::move(components);
  return {pathID, ClassID::GameObject, ScenePayloads::GameObject(fields)};
}

FileObject TransformAt(int32_t pathID, int32_t gameObject, std::vector<int32_t> children, int32_t father) {
  ScenePayloads::TransformFields fields;
  fields.gameObject = gameObject;
  fields.children = std::move(children);
  fields.father = father;
  return {pathID, ClassID::Transform, ScenePayloads::Transform(fields)};
}

std::vector<uint8_t> BuildFile(const std::vector<FileObject>& objects) {
  SerializedFileBuilder builder;
  for (const FileObject& object : objects)
    builder.AddObject(object.pathID, object.classID, object.payload);
  return builder.Build();
}

// Game object 1 with transform 2 and game object 3 with transform 4, linked as the case says.
std::vector<FileObject> TwoTransforms(std::vector<int32_t> children2, int32_t father2,
                                      std::vector<int32_t> children4, int32_t father4) {
  return {GameObjectAt(1, {{ClassID::Transform, 2}}), TransformAt(2, 1, std::move(children2), father2),
          GameObjectAt(3, {{ClassID::Transform, 4}}), TransformAt(4, 3, std::move(children4), father4)};
}

struct HostileFileCase {
  const char* name;
  std::vector<FileObject> objects;
  const char* error;  // null: repaired without a message
};

std::vector<HostileFileCase> HostileFiles() {
  return {
      {"a component list pairing classes with components of other classes",
       {GameObjectAt(1, {{ClassID::Transform, 2}, {kPlainComponent, 3}}),
        {2, kPlainComponent, ScenePayloads::Component(1)},
        TransformAt(3, 1, {}, 0)},
       "listed as"},
      {"a transform listing itself as its child",
       {GameObjectAt(1, {{ClassID::Transform, 2}}), TransformAt(2, 1, {2}, 0)},
       "CheckConsistency: Transform child has another parent"},
      {"two transforms listing each other, one parent link", TwoTransforms({4}, 4, {2}, 0),
       "CheckConsistency: Transform child has another parent"},
      {"two transforms each the other's parent", TwoTransforms({4}, 4, {2}, 2), "is its own ancestor"},
      {"a child listed three times", TwoTransforms({4, 4, 4}, 0, {}, 2),
       "CheckConsistency: Transform child is linked multiple times to parent"},
      {"a child its parent does not list", TwoTransforms({}, 0, {}, 2), nullptr},
      {"a game object listing two transforms",
       {GameObjectAt(1, {{ClassID::Transform, 2}, {ClassID::Transform, 4}}), TransformAt(2, 1, {}, 0),
        GameObjectAt(3, {}), TransformAt(4, 1, {6}, 0), GameObjectAt(5, {{ClassID::Transform, 6}}),
        TransformAt(6, 5, {}, 4)},
       nullptr},
      {"a transform its game object does not list, which then gets another",
       {GameObjectAt(1, {}), TransformAt(2, 1, {4}, 0), GameObjectAt(3, {{ClassID::Transform, 4}}),
        TransformAt(4, 3, {}, 2)},
       "CheckConsistency: GameObject does not reference component Transform. Fixing."},
      {"a game object listing a transform, then that transform's parent",
       {GameObjectAt(1, {{ClassID::Transform, 4}, {ClassID::Transform, 2}}), TransformAt(2, 1, {4}, 0),
        TransformAt(4, 1, {}, 2)},
       nullptr},
      {"a transform that belongs to no game object, below a parent",
       {GameObjectAt(1, {{ClassID::Transform, 2}}), TransformAt(2, 1, {4}, 0), TransformAt(4, 0, {}, 2)},
       "belongs to no game object"},
      {"two game objects listing one transform, once under another class",
       {GameObjectAt(1, {{ClassID::Transform, 2}, {kPlainComponent, 2}}), TransformAt(2, 0, {}, 0),
        GameObjectAt(3, {{ClassID::Transform, 2}})},
       "listed as"},
      {"a game object listing its transform twice",
       {GameObjectAt(1, {{ClassID::Transform, 2}, {ClassID::Transform, 2}}), TransformAt(2, 1, {}, 0)},
       "is listed more than once"},
      {"one path ID listed twice",
       {GameObjectAt(1, {{ClassID::Transform, 2}}), GameObjectAt(1, {}), TransformAt(2, 1, {}, 0)},
       nullptr},
  };
}

class LoadedHierarchy : public testing::Test {
 protected:
  LoadedHierarchy() { SetCurrentDirectory(m_Folder.Path()); }
  ~LoadedHierarchy() override {
    DestroyObjectsMadeSince(m_Before);
    m_Manager.reset();
    ClearCurrentDirectory();
  }

  static std::set<Object*> AllObjects() {
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(0, &objects, false);
    return {objects.begin(), objects.end()};
  }
  static void DestroyObjectsMadeSince(const std::set<Object*>& before) {
    for (Object* object : AllObjects()) {
      if (before.count(object) == 0) DestroyObjectForTest(object);
    }
  }

  int32_t ID(const std::string& file, int32_t pathID) {
    return m_Manager->GetInstanceIDFromPathAndFileID(file, pathID);
  }

  // Every loaded game object lists components of the classes it names, and one transform at most; every
  // transform is listed once by its parent, lists only children that name it, has finitely many ancestors,
  // and belongs to a game object if it has a parent or children.
  static void ExpectConsistent(const std::set<Object*>& before) {
    size_t transforms = 0;
    for (Object* object : AllObjects()) {
      if (before.count(object) != 0) continue;
      if (object->GetClassID() == ClassID::GameObject) {
        auto& gameObject = static_cast<Orvex::GameObject&>(*object);
        int transformEntries = 0;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
          Object* component = gameObject.GetComponentAtIndex(i);
          ASSERT_NE(nullptr, component);
          EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(i), component->GetClassID());
          transformEntries += component->GetClassID() == ClassID::Transform ? 1 : 0;
        }
        EXPECT_LE(transformEntries, 1);
      }
      if (object->GetClassID() == ClassID::Transform) ++transforms;
    }
    for (Object* object : AllObjects()) {
      if (before.count(object) != 0 || object->GetClassID() != ClassID::Transform) continue;
      auto& transform = static_cast<Transform&>(*object);
      if (transform.GetGameObject() == nullptr) {
        EXPECT_EQ(nullptr, transform.GetParent());
        EXPECT_EQ(0, transform.GetChildrenCount());
      }
      std::set<Transform*> children;
      for (int i = 0; i < transform.GetChildrenCount(); ++i) {
        Transform* child = transform.GetChild(i);
        ASSERT_NE(nullptr, child);
        EXPECT_EQ(&transform, child->GetParent());
        EXPECT_TRUE(children.insert(child).second);
      }
      EXPECT_LE(transform.GetDepth(), static_cast<int>(transforms));
      if (Transform* parent = transform.GetParent()) {
        EXPECT_NE(parent->GetChildrenInternal().end(), parent->FindChildSlot(&transform));
      }
    }
  }

  TempFolder m_Folder;
  std::set<Object*> m_Before = AllObjects();
  std::unique_ptr<PathNamePersistentManager> m_Manager = std::make_unique<PathNamePersistentManager>();
};

TEST_F(LoadedHierarchy, HostileFilesAreRepairedBeforeAnythingWalksThem) {
  int fileNumber = 0;
  for (const HostileFileCase& c : HostileFiles()) {
    for (const bool threaded : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (threaded ? ", whole file on the loading path" : ", on demand"));
      const std::string file = "hostile" + std::to_string(++fileNumber) + ".assets";
      m_Folder.WriteFile(file, BuildFile(c.objects));
      const std::set<Object*> before = AllObjects();
      LogCapture log;
      if (threaded) {
        ASSERT_EQ(0, m_Manager->LoadFileCompletelyThreaded(file, nullptr, nullptr, -1, true, nullptr));
        m_Manager->IntegrateAllThreadedObjects();
      } else {
        for (const FileObject& object : c.objects)
          InstanceIDToObject(ID(file, object.pathID));
      }
      if (c.error != nullptr) {
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
      }
      ExpectConsistent(before);
      DestroyObjectsMadeSince(before);
    }
  }
}

// A range of preallocated IDs sized from a path ID far beyond the file's objects would leave no IDs for
// the files after it: the objects take ordinary IDs instead.
TEST_F(LoadedHierarchy, AHugePathIDCannotTakeTheInstanceIDSpace) {
  const TestObjectHandle low = NewTestObject(1, "low");
  const TestObjectHandle high = NewTestObject(2, "high");
  SerializedFileBuilder builder;
  builder.AddObject(1, *low);
  builder.AddObject((INT32_MAX - 1 - 10) / 2, *high);
  m_Folder.WriteFile("huge.assets", builder.Build());
  ASSERT_EQ(0, m_Manager->LoadFileCompletelyThreaded("huge.assets", nullptr, nullptr, -1, true, nullptr));
  m_Manager->IntegrateAllThreadedObjects();
  for (int32_t pathID = 1; pathID <= 8; ++pathID)
    EXPECT_NE(0, ID("later.assets", pathID));
}

// Game object 1 with transform 2 is the parent of game object 3 with transform 4.
std::vector<FileObject> ParentAndChild() {
  return TwoTransforms({4}, 0, {}, 2);
}

// Destroying marks the object destroyed in its open file; closing the file must not forget it.
TEST_F(LoadedHierarchy, ADestroyedChildStaysDestroyedWhenItsFileIsOpenedAgain) {
  m_Folder.WriteFile("level.assets", BuildFile(ParentAndChild()));
  auto* child = static_cast<Orvex::GameObject*>(InstanceIDToObject(ID("level.assets", 3)));
  ASSERT_NE(nullptr, child);
  Transform* parent = child->GetTransform()->GetParent();
  ASSERT_NE(nullptr, parent);
  DestroyObjectImmediate(child);
  m_Manager->UnloadStream("level.assets");
  m_Manager->UnloadUnusedStreams();

  EXPECT_EQ(nullptr, InstanceIDToObject(ID("level.assets", 3)));
  EXPECT_EQ(nullptr, InstanceIDToObject(ID("level.assets", 4)));
  EXPECT_EQ(0, parent->GetChildrenCount());
  EXPECT_EQ(ClassID::GameObject, m_Manager->GetClassIDFromPathAndFileID("level.assets", 1));
  EXPECT_EQ(-1, m_Manager->GetClassIDFromPathAndFileID("level.assets", 3));
}

// A stream loaded anew brings the child back under a new ID; its parent, still alive, takes it back, so
// destroying the parent takes the child with it.
TEST_F(LoadedHierarchy, AReloadedChildRejoinsTheLiveParentThatLostIt) {
  MemoryFile memory(BuildFile(ParentAndChild()));
  ASSERT_TRUE(m_Manager->LoadStreamFromMemory("bundle", memory.Blocks(), 0, memory.Size()));
  auto* child = static_cast<Orvex::GameObject*>(InstanceIDToObject(ID("bundle", 3)));
  ASSERT_NE(nullptr, child);
  Transform* parent = child->GetTransform()->GetParent();
  ASSERT_NE(nullptr, parent);
  Orvex::GameObject* parentObject = parent->GetGameObject();
  DestroyObjectImmediate(child);
  m_Manager->UnloadStream("bundle");
  ASSERT_TRUE(m_Manager->LoadStreamFromMemory("bundle", memory.Blocks(), 0, memory.Size()));

  auto* reloaded = static_cast<Transform*>(InstanceIDToObject(ID("bundle", 4)));
  ASSERT_NE(nullptr, reloaded);
  EXPECT_EQ(parent, reloaded->GetParent());
  ASSERT_EQ(1, parent->GetChildrenCount());
  EXPECT_EQ(reloaded, parent->GetChild(0));
  const int reloadedID = reloaded->GetInstanceID();
  DestroyObjectImmediate(parentObject);
  EXPECT_EQ(nullptr, Object::IDToPointer(reloadedID));
}

}  // namespace
