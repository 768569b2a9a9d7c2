#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Tests/Runtime/Objects/GameObjectTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Objects/TypeTreeRows.h"
#include "Tests/Support/LogCapture.h"

namespace {

using testing::ElementsAre;

std::vector<GameObject*> ActiveList(GameObject::ActiveList which) {
  std::vector<GameObject*> members;
  for (GameObject& gameObject : GameObject::GetActiveGameObjects(which))
    members.push_back(&gameObject);
  return members;
}

TEST(GameObject, NewGameObjectIsEmptyAndInactive) {
  ObjectHandle handle = ProduceForTest(ClassID::GameObject);
  auto& gameObject = static_cast<GameObject&>(*handle);
  EXPECT_EQ(0, gameObject.GetComponentCount());
  EXPECT_EQ(0u, gameObject.GetLayer());
  EXPECT_EQ(0, gameObject.GetTag());
  EXPECT_FALSE(gameObject.IsSelfActive());
  EXPECT_FALSE(gameObject.IsActive());
  EXPECT_STREQ("", gameObject.GetName());
  EXPECT_EQ(nullptr, gameObject.GetTransform());
  EXPECT_FALSE(gameObject.GetIsStatic());
  gameObject.SetIsStatic(true);
  EXPECT_FALSE(gameObject.GetIsStatic());
}

TEST(GameObject, ComponentQueriesFollowListOrderAndDerivation) {
  ScopedGameObject object("Queries");
  RecordingComponent& mesh = AddRecordingComponent(*object, ClassID::MeshRenderer, "mesh");
  RecordingComponent& skinned = AddRecordingComponent(*object, ClassID::SkinnedMeshRenderer, "skinned");
  Transform* transform = object->GetTransform();
  ASSERT_NE(nullptr, transform);
  EXPECT_EQ(0, object->GetComponentIndex(transform));
  EXPECT_EQ(2, object->GetComponentIndex(&skinned));
  EXPECT_EQ(-1, object->GetComponentIndex(nullptr));
  EXPECT_EQ(&skinned, object->QueryComponentExactClassID(ClassID::SkinnedMeshRenderer));
  EXPECT_EQ(nullptr, object->QueryComponentExactClassID(ClassID::Renderer));
  EXPECT_EQ(&mesh, object->QueryComponentImplementation(ClassID::Renderer));
  EXPECT_EQ(transform, object->QueryComponentImplementation(ClassID::Component));
  EXPECT_EQ(2, object->CountDerivedComponents(ClassID::Renderer));
  EXPECT_EQ(3, object->CountDerivedComponents(ClassID::Component));
  EXPECT_EQ(ClassID::MeshRenderer, object->GetComponentClassIDAtIndex(1));
  // SpriteRenderer conflicts with MeshRenderer: the first such component in list order is named.
  EXPECT_EQ(&mesh, object->FindConflictingComponent(ClassID::SpriteRenderer));
  EXPECT_EQ(nullptr, object->FindConflictingComponent(ClassID::Light));
}

TEST(GameObject, AddingTakesTheComponentInAndRemovingLetsItGo) {
  EventRecording recording;
  ScopedGameObject active("Active");
  active->SetHideFlags(2);
  RecordingComponent& light = AddRecordingComponent(*active, ClassID::Light, "light");
  EXPECT_EQ(active.get(), light.GetGameObject());
  EXPECT_EQ(2, light.GetHideFlags());
  EXPECT_THAT(recording.Events(), testing::Contains(testing::StartsWith("awake light 8")));
  EXPECT_THAT(recording.Events(), testing::Contains(testing::StartsWith("OnDidAddComponent light")));

  ScopedGameObject inactive("Inactive");
  inactive->SetActive(false);
  RecordedEvents().clear();
  AddRecordingComponent(*inactive, ClassID::Camera, "camera");
  EXPECT_THAT(recording.Events(), ElementsAre("awake camera 0"));

  RecordedEvents().clear();
  auto* quiet = ORVEX_NEW(RecordingComponent, kMemBaseObject, ClassID::Light, "quiet");
  quiet->AllocateAndAssignInstanceID();
  active->AddComponentNoAwake(quiet);
  EXPECT_EQ(active.get(), quiet->GetGameObject());
  EXPECT_TRUE(recording.Events().empty());

  const int index = active->GetComponentIndex(&light);
  active->RemoveComponentAtIndex(index);
  EXPECT_EQ(nullptr, light.GetGameObject());
  EXPECT_EQ(quiet, active->GetComponentAtIndex(index));
  DestroyObjectImmediate(&light);
}

TEST(GameObject, ComponentNamesComeFromTheGameObject) {
  ObjectHandle loose = ProduceForTest(ClassID::Light);
  EXPECT_STREQ("Light", loose->GetName());
  loose->SetName("Ignored");
  EXPECT_STREQ("Light", loose->GetName());

  ScopedGameObject object("Sun", {"Transform", "Light"});
  Component* light = object->QueryComponentExactClassID(ClassID::Light);
  EXPECT_STREQ("Sun", light->GetName());
  light->SetName("Moon");
  EXPECT_STREQ("Moon", object->GetName());
}

TEST(GameObject, HideFlagsReachEveryComponent) {
  ScopedGameObject object("Hidden", {"Transform", "Light"});
  object->SetHideFlags(0x15);
  EXPECT_EQ(5, object->GetHideFlags());
  EXPECT_EQ(5, object->GetTransform()->GetHideFlags());
  EXPECT_EQ(5, object->QueryComponentExactClassID(ClassID::Light)->GetHideFlags());
}

TEST(GameObject, LayerOutsideTheRangeIsRefused) {
  const int cases[] = {32, -1};
  ScopedGameObject object("Layer");
  object->SetLayer(7);
  for (int layer : cases) {
    SCOPED_TRACE(layer);
    EventRecording recording;
    LogCapture log;
    object->SetLayer(layer);
    EXPECT_EQ(7u, object->GetLayer());
    EXPECT_TRUE(
        log.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
    EXPECT_TRUE(recording.Events().empty());
  }
}

// Three generations with a recording component each.
class Hierarchy : public testing::Test {
 protected:
  Hierarchy() {
    LinkChild(*parent, *child);
    LinkChild(*child, *grandchild);
    AddRecordingComponent(*parent, ClassID::Light, "parent");
    AddRecordingComponent(*child, ClassID::Light, "child");
    AddRecordingComponent(*grandchild, ClassID::Light, "grandchild");
    RecordedEvents().clear();
  }

  EventRecording recording;
  ScopedGameObject parent{"Parent"};
  ScopedGameObject child{"Child"};
  ScopedGameObject grandchild{"Grandchild"};
};

TEST_F(Hierarchy, DeactivationReachesTheDeepestComponentsFirst) {
  parent->SetActive(false);
  EXPECT_THAT(recording.Events(),
              ElementsAre("deactivate grandchild 0", "deactivate child 0", "deactivate parent 0"));
  EXPECT_FALSE(grandchild->IsActive());
  EXPECT_TRUE(grandchild->IsSelfActive());
}

TEST_F(Hierarchy, ActivationWakesChildrenBeforeTheirParent) {
  parent->SetActive(false);
  RecordedEvents().clear();
  parent->SetActive(true);
  EXPECT_THAT(recording.Events(), ElementsAre("awake grandchild 8", "awake child 8", "awake parent 8"));
  EXPECT_TRUE(grandchild->IsActive());
}

TEST_F(Hierarchy, ChildKeepsItsOwnFlagUnderAnInactiveParent) {
  parent->SetActive(false);
  RecordedEvents().clear();
  child->SetActive(false);  // only the own flag changes: it was inactive already
  EXPECT_TRUE(recording.Events().empty());
  parent->SetActive(true);
  EXPECT_FALSE(child->IsActive());
  EXPECT_FALSE(grandchild->IsActive());
  EXPECT_THAT(recording.Events(), ElementsAre("awake parent 8"));

  RecordedEvents().clear();
  parent->SetActive(true);  // already active: nothing happens
  EXPECT_TRUE(recording.Events().empty());
}

// A component that switches its own game object on again while the pass deactivates it: the nested
// pass is refused and the game object ends as the outer pass leaves it.
TEST_F(Hierarchy, ReenteringThePassIsRefused) {
  auto& component = static_cast<RecordingComponent&>(*child->GetComponentAtIndex(1));
  component.onDeactivate = [this](RecordingComponent&) { child->SetActive(true); };
  LogCapture log;
  child->SetActive(false);
  EXPECT_TRUE(log.Contains("GameObject is already being activated or deactivated."));
  EXPECT_FALSE(child->IsActive());
  EXPECT_FALSE(child->IsActivating());
  EXPECT_TRUE(parent->IsActive());
}

// Deactivating the parent from a child's component reaches the child while its own pass runs.
TEST_F(Hierarchy, ParentPassSkipsAChildInsideItsOwnPass) {
  auto& component = static_cast<RecordingComponent&>(*child->GetComponentAtIndex(1));
  component.onDeactivate = [this](RecordingComponent&) { parent->SetActive(false); };
  LogCapture log;
  child->SetActive(false);
  EXPECT_TRUE(log.Contains("GameObject is already being activated or deactivated."));
  EXPECT_THAT(recording.Events(),
              ElementsAre("deactivate grandchild 0", "deactivate child 0", "deactivate parent 0"));
  EXPECT_FALSE(parent->IsActive());
  EXPECT_FALSE(child->IsActive());
}

TEST(GameObject, ActiveListsHoldActiveObjectsByTag) {
  ScopedGameObject untagged("Untagged");
  GameObject& tagged = LoadGameObject({.name = "Tagged", .tag = 7});
  GameObject& hiddenTag = LoadGameObject({.name = "HiddenTag", .tag = 7, .active = 0});
  GameObject& asset = ReadGameObject({.name = "Asset", .tag = 7});
  asset.SetIsPersistent(true);
  asset.AwakeFromLoad(kAwakeFromFile);

  EXPECT_THAT(ActiveList(GameObject::kActiveTaggedList), testing::Contains(&tagged));
  EXPECT_THAT(ActiveList(GameObject::kActiveTaggedList), testing::Not(testing::Contains(&hiddenTag)));
  EXPECT_THAT(ActiveList(GameObject::kActiveUntaggedList), testing::Contains(untagged.get()));
  EXPECT_FALSE(asset.IsActive());  // a persistent game object never is
  EXPECT_THAT(ActiveList(GameObject::kActiveTaggedList), testing::Not(testing::Contains(&asset)));

  tagged.SetActive(false);
  EXPECT_THAT(ActiveList(GameObject::kActiveTaggedList), testing::Not(testing::Contains(&tagged)));
  tagged.SetActive(true);
  EXPECT_EQ(&tagged, ActiveList(GameObject::kActiveTaggedList).back());  // members join at the end
  for (GameObject* gameObject : {&tagged, &hiddenTag})
    DestroyObjectImmediate(gameObject);
  asset.SetIsPersistent(false);
  DestroyObjectImmediate(&asset);
  EXPECT_THAT(ActiveList(GameObject::kActiveTaggedList), testing::Not(testing::Contains(&tagged)));
}

TEST(GameObjectSerialization, BinaryFormIsPinned) {
  // Two entries (Transform -20, Light -22), layer 3, "Sun" padded to 4 bytes, tag 5, active.
  const std::vector<uint8_t> golden =
      Bytes({2,    0,    0, 0, 4, 0, 0, 0, 0xEC, 0xFF, 0xFF, 0xFF, 0, 0, 0,   0,   108, 0, 0, 0, 0xEA, 0xFF,
             0xFF, 0xFF, 0, 0, 0, 0, 3, 0, 0,    0,    3,    0,    0, 0, 'S', 'u', 'n', 0, 5, 0, 1});
  ObjectHandle handle = ProduceForTest(ClassID::GameObject);
  auto& object = static_cast<GameObject&>(*handle);
  EXPECT_EQ(golden.size(), ReadObjectBytes(object, golden));
  EXPECT_EQ(2, object.GetComponentCount());
  EXPECT_EQ(ClassID::Light, object.GetComponentClassIDAtIndex(1));
  EXPECT_EQ(3u, object.GetLayer());
  EXPECT_STREQ("Sun", object.GetName());
  EXPECT_EQ(5, object.GetTag());
  EXPECT_TRUE(object.IsSelfActive());

  EXPECT_EQ(golden, WriteObjectBytes(object));
  EXPECT_EQ(std::vector<uint8_t>(golden.begin() + 28, golden.end()),
            WriteObjectBytes(object, kSkipComponentLinks));
  EXPECT_EQ(golden,
            GameObjectBytes(
                {.components = {{4, -20}, {ClassID::Light, -22}}, .layer = 3, .name = "Sun", .tag = 5}));
}

TEST(GameObjectSerialization, ReadingStoresTaggedIDsAndTheName) {
  ObjectHandle light = ProduceForTest(ClassID::Light);
  GameObject& copy = ReadGameObject({.components = {{ClassID::Light, light->GetInstanceID()}},
                                     .layer = 9,
                                     .name = "Copied name",
                                     .tag = 0x1234,
                                     .active = 2});
  EXPECT_EQ(1, copy.GetComponentCount());
  EXPECT_EQ(ClassID::Light, copy.GetComponentClassIDAtIndex(0));
  EXPECT_EQ(light.get(), copy.GetComponentAtIndex(0));
  EXPECT_EQ(9u, copy.GetLayer());
  EXPECT_STREQ("Copied name", copy.GetName());
  EXPECT_EQ(0x1234, copy.GetTag());
  EXPECT_TRUE(copy.IsSelfActive());
  copy.RemoveComponentAtIndex(0);
  DestroyObjectImmediate(&copy);
}

TEST(GameObjectSerialization, CountLargerThanTheDataReadsNoComponents) {
  std::vector<uint8_t> bytes = GameObjectBytes({.name = "Short"});
  bytes[0] = 0xFF;  // a count of 255 entries that the data cannot hold
  bytes[1] = 0xFF;
  LogCapture log;
  ObjectHandle handle = ProduceForTest(ClassID::GameObject);
  ReadObjectBytes(*handle, bytes);
  EXPECT_EQ(0, static_cast<GameObject&>(*handle).GetComponentCount());
}

TEST(GameObjectSerialization, TypeTreeIsPinned) {
  ScopedGameObject object("Tree");
  const std::vector<TypeTreeRow> expected = {
      {"Base", "GameObject", -1, 0x8000},
      {"m_Component", "vector", -1, 0x10041},
      {"Array", "Array", -1, 0x10041},
      {"size", "int", 4, 0x10041},
      {"data", "pair", 12, 0x10041},
      {"first", "int", 4, 0x10041},
      {"second", "PPtr<Component>", 8, 0x10041},
      {"m_FileID", "int", 4, 0x10041},
      {"m_PathID", "int", 4, 0x10041},
      {"m_Layer", "unsigned int", 4, 0},
      {"m_Name", "string", -1, 0x8000},
      {"Array", "Array", -1, 0x4001},
      {"size", "int", 4, 0x1},
      {"data", "char", 1, 0x1},
      {"m_Tag", "UInt16", 2, 0},
      {"m_IsActive", "bool", 1, 0},
  };
  EXPECT_EQ(expected, DescribeTypeTree(*object, 0));
  TypeTree tree;
  GenerateTypeTree(*object, tree, 0);
  EXPECT_EQ(4, tree.m_Version);

  std::vector<TypeTreeRow> withoutLinks = DescribeTypeTree(*object, kSkipComponentLinks);
  ASSERT_FALSE(withoutLinks.empty());
  EXPECT_EQ("m_Layer", withoutLinks[1].name);
}

TEST(ComponentSerialization, GameObjectLinkIsPinned) {
  // A component class with no fields of its own (a placeholder until its subsystem is written).
  ScopedGameObject object("Linked", {"Transform", "OcclusionPortal"});
  Component& portal = *object->QueryComponentExactClassID(ClassID::OcclusionPortal);
  std::vector<uint8_t> expected;
  AppendInt32(expected, object.InstanceID());
  AppendInt32(expected, 0);
  EXPECT_EQ(expected, WriteObjectBytes(portal));
  EXPECT_TRUE(WriteObjectBytes(portal, kSkipComponentLinks).empty());

  const std::vector<TypeTreeRow> rows = DescribeTypeTree(portal, 0);
  ASSERT_EQ(4u, rows.size());
  EXPECT_EQ((TypeTreeRow{"m_GameObject", "PPtr<GameObject>", 8, 0x10041}), rows[1]);
  EXPECT_EQ(1u, DescribeTypeTree(portal, kSkipComponentLinks).size());

  ObjectHandle loose = ProduceForTest(ClassID::OcclusionPortal);
  ReadObjectBytes(*loose, expected);
  EXPECT_EQ(object.get(), static_cast<Component&>(*loose).GetGameObject());
}

// Remapping visits every link with the flags of its field and writes the answers back as tagged IDs.
class RecordingFunctor : public GenerateIDFunctor {
 public:
  int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override {
    seen.emplace_back(instanceID, metaFlags);
    return instanceID == 0 ? 0 : instanceID + 1000;
  }
  std::vector<std::pair<int32_t, uint32_t>> seen;
};

TEST(GameObjectSerialization, RemapVisitsEveryComponentLink) {
  ScopedGameObject object("Remap", {"Transform", "Light"});
  const int transformID = object->GetTransform()->GetInstanceID();
  const int lightID = object->QueryComponentExactClassID(ClassID::Light)->GetInstanceID();
  ObjectHandle handle = ProduceForTest(ClassID::GameObject);
  auto& copy = static_cast<GameObject&>(*handle);
  ReadObjectBytes(copy, WriteObjectBytes(*object));

  RecordingFunctor functor;
  PPtrRemapTransfer remap(functor, true);
  copy.TransferRemap(remap);
  EXPECT_THAT(functor.seen,
              ElementsAre(std::make_pair(transformID, 0x10041u), std::make_pair(lightID, 0x10041u)));
  const std::vector<uint8_t> bytes = WriteObjectBytes(copy);
  std::vector<uint8_t> ids(bytes.begin() + 8, bytes.begin() + 12);
  std::vector<uint8_t> expected;
  AppendInt32(expected, transformID + 1000);
  EXPECT_EQ(expected, ids);

  RecordingFunctor skipped;
  PPtrRemapTransfer skipping(skipped, true, kSkipComponentLinks);
  copy.TransferRemap(skipping);
  EXPECT_TRUE(skipped.seen.empty());
}

}  // namespace
