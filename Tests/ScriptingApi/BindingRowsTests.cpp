#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Bindings/RegisterAllInternalCalls.h"
#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace bindingrowstest {

// Every registered name of these managed classes has its native side.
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
                                         "Display",
                                         "Time",
                                         "Random",
                                         "Input",
                                         "PlayerPrefs",
                                         "Application",
                                         "Resources",
                                         "LayerMask",
                                         "Caching",
                                         "SystemInfo",
                                         "TouchScreenKeyboard",
                                         "Handheld",
                                         "iPhone",
                                         "LocalNotification",
                                         "NotificationServices"};
  int checked = 0;
  for (std::string_view name : GetEngineInternalCallNames()) {
    const std::string text(name);
    const std::string className = text.substr(12, text.find("::") - 12);
    const bool core = classes.count(className) != 0 || className == "ScriptBehaviour";
    if (!core) continue;
    SCOPED_TRACE(text);
    EXPECT_FALSE(zemra::IsUnimplementedInternalCall(zemra::ScriptRuntime::ResolveInternalCall(text)));
    ++checked;
  }
  EXPECT_EQ(13 + 20 + 3 + 29 + 31 + 7 + 7 + 3 + 2 + 6 + 5 + 1 + 1 + 9 + 9 + 7 + 21 + 10 + 25 + 7 + 2 + 3 +
                24 + 10 + 1 + 1 + 4 + 5,
            checked);
}

}  // namespace bindingrowstest
