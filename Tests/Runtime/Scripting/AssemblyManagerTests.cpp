#include <gtest/gtest.h>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Scripting/AssemblyManager.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Tests/Runtime/Objects/GameObjectTestSupport.h"
#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"
#include "Tests/Support/LogCapture.h"

namespace bridgetest {
namespace {

struct ProducedManager {
  ProducedManager()
      : manager(static_cast<AssemblyManager*>(
            ::Object::Produce(ClassID::AssemblyManager, 0, kMemBaseObject, kCreateObjectDefault))) {}
  ~ProducedManager() { ::Object::DestroySingleObject(manager); }
  AssemblyManager* manager;
};

TEST(AssemblyManagerClass, TheRealClassIsProducedByItsID) {
  ProducedManager produced;
  ASSERT_NE(nullptr, produced.manager);
  EXPECT_EQ(ClassID::AssemblyManager, produced.manager->GetClassID());
  EXPECT_EQ(produced.manager, GetAssemblyManagerIfExists());
  EXPECT_TRUE(::Object::IsDerivedFrom(ClassID::AssemblyManager, ClassID::GlobalGameManager));
}

TEST(AssemblyManagerClass, ScriptsAndAssemblyNamesRoundTripAndDuplicatesCollapse) {
  ProducedManager source;
  source.manager->RegisterScript(PPtr<ScriptAsset>::FromInstanceID(-20));
  source.manager->RegisterScript(PPtr<ScriptAsset>::FromInstanceID(-10));
  source.manager->SetAssemblyNames({"OrvexEngine.dll", "", "Assembly-CSharp.dll"});
  const std::vector<uint8_t> bytes = WriteObjectBytes(*source.manager);
  // count 2, then (instance ID, 0) pairs in ID order, then the names.
  ASSERT_GE(bytes.size(), 20u);
  EXPECT_EQ((std::vector<uint8_t>{2, 0, 0,    0,    0xEC, 0xFF, 0xFF, 0xFF, 0, 0,
                                  0, 0, 0xF6, 0xFF, 0xFF, 0xFF, 0,    0,    0, 0}),
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20));

  std::vector<uint8_t> duplicated = bytes;
  duplicated[12] = 0xEC;  // the second reference now names the first script too
  ProducedManager read;
  ReadObjectBytes(*read.manager, duplicated);
  ASSERT_EQ(1u, read.manager->GetScripts().size());
  EXPECT_EQ(-20, read.manager->GetScripts().begin()->GetInstanceID());
  EXPECT_EQ(source.manager->GetAssemblyNames(), read.manager->GetAssemblyNames());
}

class AssemblyManagerLoad : public testing::Test {
 protected:
  void TearDown() override { SetLogPreprocessHook(nullptr); }
};

TEST_F(AssemblyManagerLoad, LoadingFillsTheTablesAndInstallsTheLogHook) {
  ResetStackTraceScript();
  const int catchersBefore = GetCatcherRegistrations();
  {
    ProducedManager produced;
    produced.manager->SetAssemblyNames({"OrvexEngine.dll", "", "Assembly-CSharp"});
    {
      LogCapture quiet;
      produced.manager->AwakeFromLoad(kAwakeFromFile);
    }
    EXPECT_EQ(catchersBefore + 1, GetCatcherRegistrations());
    EXPECT_NE(nullptr, produced.manager->GetCommonClasses().scriptBehaviour);
    EXPECT_STREQ("Transform", Scripting::GetManagedClassForClassID(ClassID::Transform)->GetName());
    EXPECT_EQ(nullptr, produced.manager->GetAssemblyImage(1));

    GetStackTraceScript().stackTrace = "at Loaded ()";
    LogCapture log;
    DebugLogMessage("with trace", 0, "L.cs", 4, kModeLog);
    EXPECT_TRUE(log.Contains("with trace\nat Loaded ()\n[L.cs line 4]")) << log.Text();
  }
  LogCapture log;
  DebugLogMessage("after", 0, "L.cs", 5, kModeLog);
  EXPECT_FALSE(log.Contains("at Loaded")) << "destroying the manager removes the hook";
}

TEST_F(AssemblyManagerLoad, WithoutTheEngineAssemblyOneLineSaysScriptsWillNotRun) {
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{}, std::vector<std::string>{"Missing.dll", "OrvexEngine.dll"}}) {
    ProducedManager produced;
    produced.manager->SetAssemblyNames(names);
    LogCapture log;
    produced.manager->AwakeFromLoad(kAwakeFromFile);
    EXPECT_TRUE(log.Contains("The engine's managed assembly is not loaded: scripts will not run."))
        << log.Text();
    EXPECT_FALSE(log.Contains("Unable to find type")) << log.Text();
    EXPECT_EQ(nullptr, produced.manager->GetCommonClasses().scriptBehaviour);
  }
}

}  // namespace
}  // namespace bridgetest
