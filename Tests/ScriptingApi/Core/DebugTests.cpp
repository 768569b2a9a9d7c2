#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Core/Debug.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Math/Color.h"
#include "ScriptingApi/Math/Vector3.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace debugtest {

using apitest::Managed;
using OrvexEngine::Debug;

// What the engine log hands to its callback: message and log type, in order.
struct LogEntries {
  LogEntries() {
    Entries().clear();
    SetLogCallback(&Record, false);
  }
  ~LogEntries() { SetLogCallback(nullptr, false); }
  static void Record(const std::string& message, const std::string&, int logType) {
    Entries().emplace_back(message, logType);
  }
  static std::vector<std::pair<std::string, int>>& Entries() {
    static std::vector<std::pair<std::string, int>> entries;
    return entries;
  }
};

TEST(Debug, LevelsSelectTheLogType) {
  struct Case {
    int32_t level;
    int logType;
  };
  const Case cases[] = {
      {0, kLogTypeLog}, {1, kLogTypeWarning}, {2, kLogTypeError}, {4, kLogTypeError}, {-1, kLogTypeError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    LogEntries log;
    Debug::Internal_Log(c.level, Managed("entry").Get(), nullptr);
    ASSERT_EQ(1u, LogEntries::Entries().size());
    EXPECT_EQ("entry", LogEntries::Entries()[0].first);
    EXPECT_EQ(c.logType, LogEntries::Entries()[0].second);
  }
}

TEST(Debug, EntryPointsLogTheTextOfAnyObject) {
  LogEntries log;
  Debug::Log(zemra::Box(int32_t{5}).Get());
  Debug::LogError(nullptr);
  Debug::Log(nullptr);
  Debug::LogWarning(zemra::Box(OrvexEngine::Vector3(1, 2, 3)).Get());
  const zemra::Ref<OrvexEngine::GameObject> context =
      zemra::MakeRef<OrvexEngine::GameObject>(Managed("ctx").Get());
  Debug::Log(context.Get(), context.Get());
  const std::vector<std::pair<std::string, int>> expected = {{"5", kLogTypeLog},
                                                             {"Null", kLogTypeError},
                                                             {"Null", kLogTypeLog},
                                                             {"(1.0, 2.0, 3.0)", kLogTypeWarning},
                                                             {"ctx (OrvexEngine.GameObject)", kLogTypeLog}};
  EXPECT_EQ(expected, LogEntries::Entries());
  OrvexEngine::Object::DestroyImmediate(context.Get());
  Debug::Log(Managed("after").Get(), context.Get());  // a dead context is named by its ID, never resolved
}

TEST(Debug, AWarningWithoutMessageRaisesAndLogsNothing) {
  LogEntries log;
  EXPECT_THROW(Debug::LogWarning(nullptr), zemra::NullReferenceException);
  EXPECT_THROW(Debug::LogWarning(nullptr, nullptr), zemra::NullReferenceException);
  EXPECT_TRUE(LogEntries::Entries().empty());
}

TEST(Debug, ExceptionsAreLoggedAsExceptions) {
  LogEntries log;
  zemra::ArgumentException thrown("bad speed");
  Debug::LogException(thrown.Clone().Get());
  ASSERT_EQ(1u, LogEntries::Entries().size());
  EXPECT_NE(std::string::npos, LogEntries::Entries()[0].first.find("bad speed"));
  EXPECT_EQ(kLogTypeException, LogEntries::Entries()[0].second);
}

TEST(Debug, TheDebuggingAidsDoNothing) {
  LogEntries log;
  Debug::DrawLine({0, 0, 0}, {1, 1, 1});
  Debug::DrawRay({0, 0, 0}, {1, 0, 0}, OrvexEngine::Color::get_red(), 2.0f, false);
  Debug::Break();
  Debug::DebugBreak();
  EXPECT_FALSE(Debug::get_isDebugBuild());
  EXPECT_TRUE(LogEntries::Entries().empty());
}

}  // namespace debugtest
