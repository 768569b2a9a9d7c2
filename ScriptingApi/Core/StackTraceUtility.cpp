#include "ScriptingApi/Core/StackTraceUtility.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace OrvexEngine {

namespace {

// The fixed texts of the formatted traces.
constexpr std::string_view kNamespaceSeparator = ".";
constexpr std::string_view kMethodSeparator = ":";
constexpr std::string_view kOpen = "(";
constexpr std::string_view kClose = ")";
constexpr std::string_view kParameterSeparator = ", ";
constexpr std::string_view kLineBreak = "\n";
constexpr std::string_view kSourcePrefix = " (at ";
constexpr std::string_view kMessageSeparator = ": ";
constexpr std::string_view kRethrowPrefix = "Rethrow as ";
// Lines of the runtime and the platform library, tested in this order.
constexpr std::array<std::string_view, 6> kSystemTypePrefixes = {
    "System.", "Mono.", "zemra.", "Microsoft.", "OrvexEngine.Internal.", "OrvexEngine.StackTraceUtility:"};
// Marks where a raw frame's source position starts.
constexpr std::string_view kSourceMarker = "] in ";

// The texts of the post-processing.
constexpr std::string_view kHeaderLine = "Managed Stacktrace:";  // T1
constexpr std::string_view kNativeDumpLine =
    "=================================================================";  // T2
constexpr std::string_view kOffsetStart = " [0x";                         // T3
constexpr std::array<std::string_view, 3> kWrapperFrames = {
    "(wrapper managed-to-native)", "(wrapper delegate-invoke)", "(wrapper runtime-invoke)"};  // T4-T6
constexpr std::string_view kLogFramePrefix = "at OrvexEngine.Debug.";                         // T7
constexpr std::string_view kFrameEnd = ")";                                                   // T8
constexpr std::string_view kFramePrefix = "at ";                                              // T9
constexpr std::string_view kWrapperStart = "(wrapper";                                        // T10
constexpr std::string_view kZeroOffset = " [0x00000";                                         // T11

std::string& ProjectFolder() {
  static std::string folder;
  return folder;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsSystemLine(std::string_view line) {
  return std::any_of(kSystemTypePrefixes.begin(), kSystemTypePrefixes.end(),
                     [line](std::string_view prefix) { return StartsWith(line, prefix); });
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void RemoveAll(std::string& text, std::string_view part) {
  if (part.empty()) return;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.erase(at, part.size());
}

// Algorithm 1: one line per frame of the calling thread's managed stack, skipping the innermost frames.
std::string FormatCurrentStackTrace(size_t framesToSkip) {
  const std::vector<const zemra::MethodInfo*> frames = zemra::ScriptRuntime::GetCurrentFrames();
  std::string text;
  text.reserve(255);
  for (size_t i = framesToSkip; i < frames.size(); ++i) {
    const zemra::MethodInfo* method = frames[i];
    const zemra::ClassInfo* type = method != nullptr ? method->GetDeclaringClass() : nullptr;
    if (type == nullptr) continue;
    if (*type->GetNamespace() != '\0') {
      text += type->GetNamespace();
      text += kNamespaceSeparator;
    }
    text += type->GetName();
    text += kMethodSeparator;
    text += method->GetName();
    text += kOpen;
    for (int32_t p = 0; p < method->GetParameterCount(); ++p) {
      if (p > 0) text += kParameterSeparator;
      const zemra::TypeInfo* parameter = method->GetParameterType(p);
      text += parameter != nullptr ? parameter->GetName() : std::string("?");
    }
    text += kClose;
    // Compiled frames carry no source file, so no source position follows.
    text += kLineBreak;
  }
  return text;
}

// Step 9: the raw source position becomes "(at file:line)".
void MarkSourcePosition(std::string& line) {
  const size_t marker = line.rfind(kSourceMarker);
  if (marker == std::string::npos) return;
  line.replace(marker, kSourceMarker.size(), kSourcePrefix);
  line += kClose;
}

}  // namespace

void StackTraceUtility::SetProjectFolder(zemra::String* folder) {
  ProjectFolder() = zemra::String::ToUtf8(folder);
}

zemra::Ref<zemra::String> StackTraceUtility::ExtractStackTrace() {
  return zemra::String::FromUtf8(FormatCurrentStackTrace(1));
}

zemra::Ref<zemra::String> StackTraceUtility::ExtractStringFromException(zemra::Object* exception) {
  auto message = zemra::Array<zemra::String>::New(1);
  auto stackTrace = zemra::Array<zemra::String>::New(1);
  ExtractStringFromExceptionInternal(exception, message.Get(), stackTrace.Get());
  return zemra::String::FromUtf8(zemra::String::ToUtf8((*message)[0].Get()) + std::string(kLineBreak) +
                                 zemra::String::ToUtf8((*stackTrace)[0].Get()));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(zemra::Object* exceptionObject,
                                                           zemra::Array<zemra::String, 1>* message,
                                                           zemra::Array<zemra::String, 1>* stackTrace) {
  if (exceptionObject == nullptr)
    throw zemra::ArgumentException("ExtractStringFromException called with null");
  auto* exception = zemra::As<zemra::Exception>(exceptionObject);
  if (exception == nullptr)
    throw zemra::ArgumentException("ExtractStringFromException called with a non-exception");

  std::string text;
  text.reserve(exception->GetStackTrace().empty() ? 512 : exception->GetStackTrace().size() * 2);
  std::string trace;
  std::string innermost;
  for (zemra::Exception* at = exception; at != nullptr; at = at->GetInnerException()) {
    // Each trace goes before the ones collected so far.
    std::string ownTrace = at->GetStackTrace();
    if (!trace.empty()) ownTrace.append(kLineBreak).append(trace);
    trace = std::move(ownTrace);
    const zemra::ClassInfo* klass = at->GetClass();
    std::string described = klass != nullptr ? klass->GetName() : "Exception";
    const std::string ownMessage = zemra::String::ToUtf8(at->GetRawMessage());
    if (!Trim(ownMessage).empty()) described.append(kMessageSeparator).append(ownMessage);
    innermost = described;
    if (at->GetInnerException() != nullptr)
      trace = std::string(kRethrowPrefix).append(described).append(kLineBreak).append(trace);
  }
  text += trace;
  text += kLineBreak;
  text += FormatCurrentStackTrace(1);
  if (message != nullptr) (*message)[0] = zemra::String::FromUtf8(innermost);
  if (stackTrace != nullptr) (*stackTrace)[0] = zemra::String::FromUtf8(text);
}

zemra::Ref<zemra::String> StackTraceUtility::PostprocessStacktrace(zemra::String* text, bool strip) {
  if (text == nullptr) return zemra::String::FromUtf8("");
  const std::string raw = text->ToUtf8();
  std::vector<std::string_view> lines;
  for (size_t start = 0; start <= raw.size();) {
    const size_t end = std::min(raw.find('\n', start), raw.size());
    lines.push_back(Trim(std::string_view(raw).substr(start, end - start)));
    start = end + 1;
  }

  std::string result;
  result.reserve(raw.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view view = lines[i];
    if (view.empty() || view[0] == '\n' || StartsWith(view, kHeaderLine)) continue;
    if (strip && StartsWith(view, kNativeDumpLine)) break;
    if (strip && i + 1 < lines.size() && IsSystemLine(view)) {
      if (IsSystemLine(lines[i + 1])) continue;
      const size_t cut = view.find(kOffsetStart);
      if (cut != std::string_view::npos) view = view.substr(0, cut);
    }
    if (std::any_of(kWrapperFrames.begin(), kWrapperFrames.end(), [view](std::string_view wrapper) {
          return view.find(wrapper) != std::string_view::npos;
        }))
      continue;
    if (strip && StartsWith(view, kLogFramePrefix) && EndsWith(view, kFrameEnd)) continue;

    std::string line(view);
    if (StartsWith(line, kFramePrefix)) line.erase(0, 3);
    const size_t wrapper = line.find(kWrapperStart);
    if (wrapper != std::string::npos) {
      const size_t end = line.find(kFrameEnd, wrapper);
      if (end != std::string::npos) line.erase(wrapper, end - wrapper + kFrameEnd.size());
    }
    RemoveAll(line, kZeroOffset);
    RemoveAll(line, ProjectFolder());
    std::replace(line.begin(), line.end(), '\\', '/');
    MarkSourcePosition(line);
    result += line;
    result += kLineBreak;
  }
  return zemra::String::FromUtf8(result);
}

bool StackTraceUtility::IsSystemStacktraceType(zemra::String* line) {
  return IsSystemLine(zemra::String::ToUtf8(line));
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::StackTraceUtility, "OrvexEngine", "StackTraceUtility") {
  r.Method("SetProjectFolder", &OrvexEngine::StackTraceUtility::SetProjectFolder);
  r.Method("ExtractStackTrace", &OrvexEngine::StackTraceUtility::ExtractStackTrace);
  r.Method("ExtractStringFromException", &OrvexEngine::StackTraceUtility::ExtractStringFromException);
  r.Method("ExtractStringFromExceptionInternal",
           &OrvexEngine::StackTraceUtility::ExtractStringFromExceptionInternal);
  r.Method("PostprocessStacktrace", &OrvexEngine::StackTraceUtility::PostprocessStacktrace);
  r.Method("IsSystemStacktraceType", &OrvexEngine::StackTraceUtility::IsSystemStacktraceType);
}
