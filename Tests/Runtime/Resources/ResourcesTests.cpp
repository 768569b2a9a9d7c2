#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace {

TEST(BeginsWithPathTest, KeysInsideAPathAsAFolder) {
  struct Case {
    const char* key;
    const char* path;
    bool inside;
  };
  const Case cases[] = {{"ui", "ui", true},       {"ui/icons/close", "ui", true},
                        {"uitools", "ui", false}, {"uitools/grid", "ui", false},
                        {"UI/Icons", "ui", true}, {"ui/x", "UI/", true},
                        {"anything", "", true},   {"u", "ui", false}};
  for (const Case& test : cases)
    EXPECT_EQ(BeginsWithPath(test.key, test.path), test.inside) << test.key << " in " << test.path;
}

// A resource manager in slot 12 over objects made in memory.
class ResourceManagerTest : public testing::Test {
 protected:
  ResourceManagerTest() { SetManagerPtrInContext(ManagerContext::kResourceManager, &Resources()); }

  ResourceManager& Resources() { return static_cast<ResourceManager&>(*m_Resources); }
  Object& Make(int classID) {
    m_Objects.push_back(ProduceForTest(classID));
    return *m_Objects.back();
  }
  static std::vector<int> ClassesOf(const std::vector<Object*>& objects) {
    std::vector<int> classes;
    for (Object* object : objects)
      classes.push_back(object->GetClassID());
    return classes;
  }

 private:
  ObjectHandle m_Resources = ProduceForTest(ClassID::ResourceManager);
  std::vector<ObjectHandle> m_Objects;
};

TEST_F(ResourceManagerTest, LoadAllTakesAFolderAndWhatLiesBelowIt) {
  Resources().AddResource("ui", &Make(ClassID::Texture2D));
  Resources().AddResource("ui/icons/close", &Make(ClassID::Mesh));
  Resources().AddResource("uitools", &Make(ClassID::Texture2D));
  Resources().AddResource("uitools/grid", &Make(ClassID::Mesh));
  const int anything = ClassID::Object;

  EXPECT_EQ(ClassesOf(LoadAllResources("ui", &MatchEngineClass, &anything)),
            (std::vector<int>{ClassID::Texture2D, ClassID::Mesh}));
  EXPECT_EQ(LoadAllResources("", &MatchEngineClass, &anything).size(), 4u);
  const int meshes = ClassID::Mesh;
  EXPECT_EQ(LoadAllResources("UITOOLS", &MatchEngineClass, &meshes).size(), 1u);
  EXPECT_TRUE(LoadAllResources("nothing", &MatchEngineClass, &anything).empty());
}

TEST_F(ResourceManagerTest, LoadPicksTheEntryOrTheComponentOfTheRequestedType) {
  Object& texture = Make(ClassID::Texture2D);
  Orvex::GameObject& prefab = CreateGameObject("Prefab", {"Transform", "MeshFilter"});
  Resources().AddResource("shared/crate", &texture);
  Resources().AddResource("shared/crate", &prefab);

  const int textureClass = ClassID::Texture2D;
  const int filterClass = ClassID::MeshFilter;
  const int rendererClass = ClassID::Renderer;
  EXPECT_EQ(LoadResource("Shared/Crate", &MatchEngineClass, &textureClass), &texture);
  EXPECT_EQ(LoadResource("shared/crate", &MatchEngineClass, &filterClass),
            prefab.QueryComponentExactClassID(ClassID::MeshFilter));
  EXPECT_EQ(LoadResource("shared/crate", &MatchEngineClass, &rendererClass), nullptr);
  EXPECT_EQ(LoadResource("shared", &MatchEngineClass, &textureClass), nullptr);
  DestroyObjectImmediate(&prefab);
}

TEST_F(ResourceManagerTest, DependencyCyclesAreExpandedOnce) {
  Object& a = Make(ClassID::Texture2D);
  Object& b = Make(ClassID::Texture2D);
  Resources().AddDependency({&a, {&b}});
  Resources().AddDependency({&b, {&a, &b}});
  Resources().PreloadDependencies(a.GetInstanceID());  // returns
  Resources().PreloadDependencies(12345);              // not listed
}

// The built-in resource file written to a folder, found through the player's path remap.
class BuiltinResourcesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_Folder = new TempFolder;
    DataFolderBuilder builder(s_Folder->Path());
    std::vector<ObjectHandle> objects;
    auto place = [&](int classID, const char* name, int64_t localID) {
      objects.push_back(ProduceForTest(classID));
      objects.back()->SetName(name);
      builder.Place(*objects.back(), DataFolderBuilder::kBuiltinResourcesFile, localID);
    };
    place(ClassID::Material, "Arial", 10100);
    place(ClassID::Font, "Arial", 10102);
    place(ClassID::Texture2D, "Font Texture", 10103);
    place(ClassID::Mesh, "Cube", 10202);
    place(ClassID::Texture2D, "Not a shader", 17);  // the error shader's place holds another class
    std::string error;
    ASSERT_TRUE(builder.Write(error)) << error;
    GetPersistentManager()->SetPathRemap("library/orvex default resources",
                                         s_Folder->Path() + "/" + DataFolderBuilder::kBuiltinResourcesFile);
    InitBuiltinResources();
  }
  static void TearDownTestSuite() {
    delete s_Folder;
    s_Folder = nullptr;
  }

  static TempFolder* s_Folder;
};
TempFolder* BuiltinResourcesTest::s_Folder = nullptr;

TEST_F(BuiltinResourcesTest, FoundByNameAndExactClass) {
  BuiltinResourceManager& builtin = GetBuiltinResourceManager();
  Object* material = builtin.GetResource(ClassID::Material, "Arial.ttf");
  Object* font = builtin.GetResource(ClassID::Font, "Arial.ttf");
  Object* texture = builtin.GetResource(ClassID::Texture2D, "Arial.ttf");
  ASSERT_NE(material, nullptr);
  ASSERT_NE(font, nullptr);
  ASSERT_NE(texture, nullptr);
  EXPECT_NE(material, font);
  EXPECT_STREQ(texture->GetName(), "Font Texture");
  EXPECT_EQ(builtin.GetResource(ClassID::Mesh, "Cube.fbx")->GetClassID(), ClassID::Mesh);

  LogCapture log;
  EXPECT_EQ(builtin.GetResource(ClassID::Mesh, "Arial.ttf"), nullptr);
  EXPECT_EQ(builtin.GetResource(ClassID::TextAsset, "Internal-ErrorShader.shader"), nullptr);  // a base class
  EXPECT_EQ(builtin.GetResource(ClassID::Mesh, "GameSkin/slider thumb hover.png"), nullptr);
  EXPECT_TRUE(log.Text().empty());  // unknown pairs are silent
}

TEST_F(BuiltinResourcesTest, AnEntryThatLoadsAsAnotherClassIsReported) {
  LogCapture log;
  EXPECT_EQ(GetBuiltinResourceManager().GetResource(ClassID::Shader, "Internal-ErrorShader.shader"), nullptr);
  EXPECT_TRUE(
      log.Contains("The resource Internal-ErrorShader.shader could not be loaded from the resource file!"));
  EXPECT_EQ(GetBuiltinResourceManager().GetResource(ClassID::Shader, "Internal-Halo.shader"), nullptr);
}

}  // namespace
