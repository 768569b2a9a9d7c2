#include "Runtime/Scripting/ScriptingStackTrace.h"

#include <atomic>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace Scripting {

namespace {

// The folder the managed stack traces are made relative to; fixed for player builds.
constexpr const char* kProjectFolder = "KBZJJUZGKMTUPXUNHBMZ";

// Set on the first postprocessing, whatever follows; reached from the main thread.
std::atomic<bool> g_ProjectFolderSent{false};

void SendProjectFolderOnce() {
  if (g_ProjectFolderSent.exchange(true)) return;
  const zemra::MethodInfo* setProjectFolder = GetCommonScriptingClasses().stackTraceUtilitySetProjectFolder;
  if (setProjectFolder == nullptr) return;
  ScriptingInvocation invocation(setProjectFolder);
  invocation.logException = false;
  invocation.Arguments().AddString(kProjectFolder);
  zemra::Ref<zemra::Exception> exception;
  invocation.Invoke(&exception);
  if (exception) LogScriptingException(exception.Get(), 0, "");
}

}  // namespace

void ExtractExceptionStrings(zemra::Exception* exception, ExceptionStrings& strings) {
  zemra::Ref<zemra::String> message;
  zemra::Ref<zemra::String> stackTrace;
  if (const zemra::MethodInfo* extract =
          GetCommonScriptingClasses().stackTraceUtilityExtractStringFromExceptionInternal) {
    auto messageHolder = zemra::Array<zemra::String>::New(1);
    auto stackTraceHolder = zemra::Array<zemra::String>::New(1);
    ScriptingInvocation invocation(extract);
    invocation.logException = false;
    invocation.Arguments().AddObject(exception);
    invocation.Arguments().AddArray(messageHolder.Get());
    invocation.Arguments().AddArray(stackTraceHolder.Get());
    zemra::Ref<zemra::Exception> thrown;
    invocation.Invoke(&thrown);
    if (thrown) {
      const std::string text =
          std::string("Couldn't extract exception string from exception (another exception of class '") +
          ClassGetName(thrown->GetClass()) + "' was thrown while processing the stack trace)";
      DebugLogMessage(text.c_str(), 0, "", 403, kModeError, 0, 0);
      return;
    }
    message = (*messageHolder)[0];
    stackTrace = (*stackTraceHolder)[0];
  }
  if (message) strings.message = ScriptingStringToUTF8(message.Get());
  strings.rawStackTrace = ScriptingStringToUTF8(stackTrace.Get());
  PostprocessStacktrace(strings.rawStackTrace.c_str(), strings.stackTrace);
  strings.errorNumber = 0;
  strings.file = "currently not available on zemra";
  strings.line = -1;
}

void PostprocessStacktrace(const char* stackTrace, std::string& out) {
  SendProjectFolderOnce();
  const zemra::MethodInfo* postprocess = GetCommonScriptingClasses().stackTraceUtilityPostprocessStacktrace;
  if (postprocess == nullptr) return;
  ScriptingInvocation invocation(postprocess);
  invocation.logException = false;
  invocation.Arguments().AddString(stackTrace);
  invocation.Arguments().AddBoolean(true);
  zemra::Ref<zemra::Exception> thrown;
  const zemra::Ref<zemra::Object> result = invocation.Invoke(&thrown);
  if (thrown) {
    PrintfConsole("Failed to postprocess stacktrace\n");
    return;
  }
  out = ScriptingStringToUTF8(zemra::As<zemra::String>(result.Get()));
}

void ExtractLogStacktrace(const std::string& /*message*/, std::string& strippedStackTrace,
                          std::string& stackTrace, int /*errorNumber*/, std::string& file, int* line,
                          int mode, int /*instanceID*/) {
  if (!CurrentThread::IsMainThread() || !zemra::ScriptRuntime::IsThreadAttached()) return;
  if ((mode & kLogDontExtractStacktrace) != 0) return;
  const zemra::ClassInfo* utility = FindClassByName("OrvexEngine.dll", "OrvexEngine", "StackTraceUtility");
  const zemra::MethodInfo* extract = FindMethod(utility, "ExtractStackTrace", 0);
  if (extract == nullptr) return;

  ScriptingInvocationNoArgs invocation(extract);
  invocation.logException = false;
  zemra::Ref<zemra::Exception> thrown;
  const zemra::Ref<zemra::Object> result = invocation.Invoke(&thrown);
  if (thrown) {
    PrintfConsole("Failed to extract zemra stacktrace from Log message\n");
    return;
  }
  stackTrace = ScriptingStringToUTF8(zemra::As<zemra::String>(result.Get()));
  if (stackTrace.empty()) return;
  if ((mode & kLogMayIgnoreLineNumber) == 0)
    stackTrace += "\n[" + file + " line " + std::to_string(line != nullptr ? *line : 0) + "]";
  PostprocessStacktrace(stackTrace.c_str(), strippedStackTrace);
}

}  // namespace Scripting
