#include "Runtime/Bindings/DebugBindings.h"

#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/ScriptingWrapper.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace {

// The engine log's mode flags for the script log levels: 0 log, 1 warning, anything else error.
int ModeForLevel(int32_t level) {
  switch (level) {
    case 0:
      return kLogScriptingLog | kLogMayIgnoreLineNumber;  // 0x4400
    case 1:
      return kLogScriptingWarning | kLogMayIgnoreLineNumber;  // 0x4200
    default:
      return kLogScriptingError | kLogMayIgnoreLineNumber;  // 0x4100
  }
}

// The context is passed by instance ID only; it is not resolved, so a destroyed one is still named.
int ContextInstanceID(const OrvexEngine::Object* context) {
  return context != nullptr ? context->GetInstanceID() : 0;
}

constexpr const char* kScriptLogFile = "artifacts/iPhonePlayer-armv7-zemraGenerated/OrvexEngineDebug";
constexpr int kScriptLogLine = 56;

}  // namespace

namespace DebugBindings {

void INTERNAL_CALL_DrawLine(OrvexEngine::Vector3& /*start*/, OrvexEngine::Vector3& /*end*/,
                            OrvexEngine::Color& /*color*/, float /*duration*/, bool /*depthTest*/) {}

void Break() {}

void DebugBreak() {}

void Internal_Log(int32_t level, zemra::String* message, OrvexEngine::Object* context) {
  const std::string text = zemra::String::ToUtf8(message);
  DebugLogMessage(text.c_str(), 0, kScriptLogFile, kScriptLogLine, ModeForLevel(level),
                  ContextInstanceID(context));
}

void Internal_LogException(zemra::Exception* exception, OrvexEngine::Object* context) {
  LogScriptingException(exception, ContextInstanceID(context), "");
}

bool get_isDebugBuild() {
  // The player is built for release: it has no build settings that say otherwise yet.
  return false;
}

}  // namespace DebugBindings
