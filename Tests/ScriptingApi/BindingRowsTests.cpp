#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Bindings/RegisterAllInternalCalls.h"
#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace bindingrowstest {

// Every registered name of these managed classes has its native side; the script behaviour's coroutine and
// delayed-invoke calls wait for the script behaviour's scheduler.
TEST(BindingRows, TheCoreClassesAreImplemented) {
  const std::set<std::string> classes = {"Object",
                                         "Component",
                                         "Behaviour",
                                         "GameObject",
                                         "Transform",
                                         "Quaternion",
                                         "Matrix4x4",
                                         "Bounds",
                                         "Mathf",
                                         "Debug",
                                         "UnhandledExceptionHandler",
                                         "Display"};
  const std::set<std::string> waiting = {"OrvexEngine.ScriptBehaviour::Invoke",
                                         "OrvexEngine.ScriptBehaviour::CancelInvoke",
                                         "OrvexEngine.ScriptBehaviour::StartCoroutine_Auto",
                                         "OrvexEngine.ScriptBehaviour::StartCoroutine",
                                         "OrvexEngine.ScriptBehaviour::StopCoroutine",
                                         "OrvexEngine.ScriptBehaviour::StopCoroutineViaEnumerator_Auto",
                                         "OrvexEngine.ScriptBehaviour::StopCoroutine_Auto",
                                         "OrvexEngine.ScriptBehaviour::StopAllCoroutines",
                                         "OrvexEngine.ScriptBehaviour::set_useGUILayout"};
  int checked = 0;
  for (std::string_view name : GetEngineInternalCallNames()) {
    const std::string text(name);
    const std::string className = text.substr(12, text.find("::") - 12);
    const bool core = classes.count(className) != 0 || text == "OrvexEngine.Time::get_deltaTime" ||
                      (className == "ScriptBehaviour" && waiting.count(text) == 0);
    if (!core) continue;
    SCOPED_TRACE(text);
    EXPECT_FALSE(zemra::IsUnimplementedInternalCall(zemra::ScriptRuntime::ResolveInternalCall(text)));
    ++checked;
  }
  EXPECT_EQ(13 + 20 + 3 + 29 + 31 + 7 + 7 + 3 + 2 + 6 + 5 + 1 + 1 + 1, checked);
}

}  // namespace bindingrowstest
