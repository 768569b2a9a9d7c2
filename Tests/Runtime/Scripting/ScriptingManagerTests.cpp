#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Scripting/Runtime/Enumerator.h"
#include "Runtime/Scripting/Runtime/Image.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"
#include "Tests/Support/LogCapture.h"

namespace bridgetest {
namespace {

class ScriptingManagerTest : public BridgeTest {
 protected:
  const zemra::ClassInfo* Engine(const char* name) {
    return Scripting::FindClassByName("OrvexEngine.dll", "OrvexEngine", name);
  }
};

TEST_F(ScriptingManagerTest, AnEmptyAssemblyNameLeavesANullImage) {
  ASSERT_EQ(3, manager->GetAssemblyImageCount());
  EXPECT_STREQ("OrvexEngine.dll", manager->GetAssemblyImage(0)->GetFileName());
  EXPECT_EQ(nullptr, manager->GetAssemblyImage(1));
  EXPECT_STREQ("Assembly-CSharp.dll", manager->GetAssemblyImage(2)->GetFileName()) << "tried with \".dll\"";
  EXPECT_EQ(2, manager->GetAssemblyIndex(manager->GetAssemblyImage(2)));
  EXPECT_EQ(-1, manager->GetAssemblyIndex(Scripting::GetCorlibImage()));
  EXPECT_EQ(manager, GetScriptingManager());
  EXPECT_GE(GetCatcherRegistrations(), 1);

  // The core library first, then the engine's assembly and the game's.
  EXPECT_EQ(zemra::ClassOf<zemra::String>(), Scripting::FindClassByName("", "System", "String"));
  EXPECT_NE(nullptr, Engine("Transform"));
  EXPECT_NE(nullptr, FindGameClass("Camera"));
  EXPECT_EQ(FindGameClass("Camera"), Scripting::FindClassByName("ignored.dll", "", "Camera"));
  EXPECT_EQ(nullptr, Scripting::FindClassByName("", "", "Nobody"));
}

TEST_F(ScriptingManagerTest, EngineClassLookupsReportUnlessOptional) {
  LogCapture log;
  EXPECT_EQ(nullptr, Scripting::GetEngineClass("Terrain", true));
  EXPECT_TRUE(log.Empty());
  EXPECT_EQ(nullptr, Scripting::GetEngineClass("Terrain", false));
  EXPECT_TRUE(
      log.Contains("Script Class Terrain couldn't be found! This might lead to random crashes later on!"));
  EXPECT_EQ(nullptr, Scripting::GetEngineClassInNamespace("Camera", "", true))
      << "only the engine's assembly";
  EXPECT_NE(nullptr, Scripting::GetEngineClassInNamespace("AudioSource", "OrvexEngine.Audio", false));
}

TEST_F(ScriptingManagerTest, EngineClassIDsMapToTheirOwnOrTheNearestBasesManagedClass) {
  struct MapCase {
    int classID;
    const char* managedClass;
    int pairedClassID;  // ClassIDForClass of the managed class
  };
  const MapCase cases[] = {
      {ClassID::Transform, "Transform", ClassID::Transform},
      {ClassID::RectTransform, "Transform", ClassID::Transform},
      {ClassID::Behaviour, "Behaviour", ClassID::Behaviour},
      {ClassID::Camera, "Behaviour", ClassID::Behaviour},
      {ClassID::ScriptBehaviour, "ScriptBehaviour", ClassID::ScriptBehaviour},
      {ClassID::AudioSource, "AudioSource", ClassID::AudioSource},
      {ClassID::AudioListener, "Behaviour", ClassID::Behaviour},
      {ClassID::GameObject, "Object", 0},
      {ClassID::TimeManager, "Object", 0},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.classID);
    const zemra::ClassInfo* klass = Scripting::GetManagedClassForClassID(c.classID);
    ASSERT_NE(nullptr, klass);
    EXPECT_STREQ(c.managedClass, klass->GetName());
    EXPECT_EQ(c.pairedClassID, manager->ClassIDForClass(klass));
  }
  EXPECT_EQ(nullptr, Scripting::GetManagedClassForClassID(-1));
  EXPECT_EQ(nullptr, Scripting::GetManagedClassForClassID(100000));
  EXPECT_EQ(-1, manager->ClassIDForClass(Engine("Gizmo")));
  EXPECT_EQ(-1, manager->ClassIDForClass(nullptr));
}

TEST_F(ScriptingManagerTest, ManagedClassesMapBackToEngineClassIDs) {
  struct BackCase {
    const char* what;
    const zemra::ClassInfo* klass;
    int classID;
  };
  const BackCase cases[] = {
      {"a script named like an engine class", FindGameClass("Camera"), ClassID::ScriptBehaviour},
      {"a scripted asset", FindGameClass("Settings"), ClassID::ScriptBehaviour},
      {"ScriptableObject itself", Engine("ScriptableObject"), ClassID::ScriptBehaviour},
      {"an engine API class", Engine("Transform"), ClassID::Transform},
      {"an API class without an engine class", Engine("Gizmo"), ClassID::Component},
      {"the managed Object", Engine("Object"), 0},
      {"not an engine object", FindGameClass("Helper"), -1},
      {"null", nullptr, -1},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.classID, Scripting::GetClassIDForManagedClass(c.klass));
  }
}

TEST_F(ScriptingManagerTest, TheCommonTableReportsOnlyMissingRequiredEntries) {
  // The fixture's manager loads quietly; fill again under capture.
  LogCapture log;
  manager->FillCommonClasses();
  const CommonScriptingClasses& common = manager->GetCommonClasses();
  EXPECT_EQ(Engine("ScriptBehaviour"), common.scriptBehaviour);
  EXPECT_EQ(Engine("Object"), common.object);
  EXPECT_EQ(zemra::ClassOf<float>(), common.systemSingle);
  EXPECT_EQ(zemra::ClassOf<zemra::IEnumerator>(), common.iEnumerator);
  EXPECT_EQ(Scripting::ArrayClassOf(zemra::ClassOf<float>(), 1), common.floatArray);
  EXPECT_NE(nullptr, common.stackTraceUtilityExtractStackTrace);
  EXPECT_NE(nullptr, common.iEnumeratorMoveNext);
  EXPECT_NE(nullptr, common.iDisposableDispose);
  EXPECT_EQ(nullptr, common.vector2);
  EXPECT_EQ(nullptr, common.rpc);

  EXPECT_TRUE(log.Contains("Unable to find type [OrvexEngine.dll]OrvexEngine.Vector2"));
  EXPECT_TRUE(log.Contains(
      "Unable to find type [OrvexEngine.dll]OrvexEngine.SocialPlatforms.GameCenter.GcScoreData"));
  EXPECT_TRUE(log.Contains(
      "Unable to find method DoSendMouseEvents in [OrvexEngine.dll]OrvexEngine.SendMouseEvents"));
  EXPECT_TRUE(log.Contains("Script Class HideInInspector couldn't be found!"));
  EXPECT_FALSE(log.Contains("Unable to find type [mscorlib.dll]"));
  for (const char* optional : {"RPC", "RaycastHit", "Terrain", "FormerlySerializedAsAttribute",
                               "FireBannerWasClicked", "LocalNotification", "ADBannerView"})
    EXPECT_FALSE(log.Contains(optional)) << optional;
}

}  // namespace
}  // namespace bridgetest
