#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Runtime/Persistence/PersistenceTestSupport.h"

namespace {

// A scene file written from engine objects made in code, then loaded back object by object.
TEST(EngineObjectLoading, GameObjectTransformAndTagManagerLoadIntact) {
  TempFolder folder;
  SetCurrentDirectory(folder.Path());
  {
    RegisterTag(20000, "Enemy");
    RegisterLayer(8, "Water");
    Object* tags = Object::Produce(ClassID::TagManager, 0, kMemBaseObject, kCreateObjectDefault);
    Orvex::GameObject& player = CreateGameObject("Player", {"Transform"});
    player.SetLayer(8);
    Orvex::GameObject& weapon = CreateGameObject("Weapon", {"Transform"});
    Transform& weaponTransform = *weapon.GetTransform();
    weaponTransform.SetParent(player.GetTransform());
    weaponTransform.SetLocalTRS(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.6f, 0.0f, 0.8f),
                                Vector3f(2.0f, 2.0f, 2.0f));

    SerializedFileBuilder builder;
    builder.AddObject(1, *tags);
    builder.AddObject(2, player);
    builder.AddObject(3, *player.GetTransform());
    builder.AddObject(4, weapon);
    builder.AddObject(5, weaponTransform);
    folder.WriteFile("level.assets", builder.Build());
    DestroyObjectImmediate(&player);  // and the weapon with it
    DestroyObjectImmediate(tags);
    RegisterDefaultTagsAndLayerMasks();
  }
  ASSERT_EQ(-1, StringToTag("Enemy"));

  auto manager = std::make_unique<PathNamePersistentManager>();
  auto id = [&](int32_t pathID) { return manager->GetInstanceIDFromPathAndFileID("level.assets", pathID); };
  Object* tags = InstanceIDToObject(id(1));
  ASSERT_NE(nullptr, tags);
  EXPECT_EQ(ClassID::TagManager, tags->GetClassID());
  EXPECT_EQ(20000, StringToTag("Enemy"));
  EXPECT_EQ("Water", LayerToName(8));

  auto* player = static_cast<Orvex::GameObject*>(InstanceIDToObject(id(2)));
  ASSERT_NE(nullptr, player);
  EXPECT_STREQ("Player", player->GetName());
  EXPECT_EQ(8u, player->GetLayer());
  EXPECT_TRUE(player->IsSelfActive());
  ASSERT_EQ(1, player->GetComponentCount());
  EXPECT_EQ(ClassID::Transform, player->GetComponentClassIDAtIndex(0));
  Transform* transform = player->GetTransform();
  ASSERT_NE(nullptr, transform);
  EXPECT_EQ(id(3), transform->GetInstanceID());
  EXPECT_EQ(player, transform->GetGameObject());
  EXPECT_TRUE(transform->IsPersistent());

  // The child's transform: its values, and the links both ways between the loaded objects.
  ASSERT_EQ(1, transform->GetChildrenCount());
  Transform* weaponTransform = transform->GetChild(0);
  ASSERT_NE(nullptr, weaponTransform);
  EXPECT_EQ(id(5), weaponTransform->GetInstanceID());
  EXPECT_EQ(transform, weaponTransform->GetParent());
  EXPECT_EQ(id(4), weaponTransform->GetGameObject()->GetInstanceID());
  EXPECT_STREQ("Weapon", weaponTransform->GetGameObject()->GetName());
  const Vector3f& position = weaponTransform->GetLocalPosition();
  EXPECT_EQ(1.0f, position.x);
  EXPECT_EQ(2.0f, position.y);
  EXPECT_EQ(3.0f, position.z);
  const Quaternionf& rotation = weaponTransform->GetLocalRotation();
  EXPECT_EQ(0.6f, rotation.y);
  EXPECT_EQ(0.8f, rotation.w);
  EXPECT_EQ(2.0f, weaponTransform->GetLocalScale().x);

  DestroyObjectImmediate(player);
  DestroyObjectImmediate(tags);
  DestroyPersistentObjects();
  RegisterDefaultTagsAndLayerMasks();
  manager.reset();
  ClearCurrentDirectory();
}

}  // namespace
