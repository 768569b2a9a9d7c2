#include "Runtime/Core/Log/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Threads/CurrentThread.h"

namespace {

// Hooks are written during start-up and shut-down only, before and after other engine threads run.
PrintfConsoleHook g_ConsoleHook = nullptr;
LogCallback g_LogCallback = nullptr;
bool g_LogCallbackFromAnyThread = false;
LogPreprocessHook g_PreprocessHook = nullptr;
FILE* g_LogFile = nullptr;

// Set while this thread is inside the log path. A report made from inside a hook or the callback on the
// same thread would recurse without end; it is dropped instead. The guard also covers the preprocess
// hook: a scripting hook that logs while it extracts a stack trace must not re-enter itself.
thread_local bool t_InsideLog = false;

constexpr int kFormatBufferSize = 10240;
constexpr int kDefaultLongTextPiece = 1023;

class InsideLogScope {
 public:
  InsideLogScope() { t_InsideLog = true; }
  ~InsideLogScope() { t_InsideLog = false; }
  InsideLogScope(const InsideLogScope&) = delete;
  InsideLogScope& operator=(const InsideLogScope&) = delete;
};

__attribute__((format(printf, 2, 3))) void PrintfConsoleAtLevel(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintfConsoleV(level, format, args);
  va_end(args);
}

void PrintReportToConsole(const std::string& text, int errorNumber, const char* file, int line, int level) {
  const bool multiLine = text.find('\n') != std::string::npos;
  const long lineNumber = line;
  if (errorNumber != 0) {
    const long error = errorNumber;
    if (multiLine)
      PrintfConsoleAtLevel(level, "%s \n(Error: %li Filename: %s Line: %li)\n\n", text.c_str(), error, file,
                           lineNumber);
    else
      PrintfConsoleAtLevel(level, "%s (Error: %li Filename: %s Line: %li)\n", text.c_str(), error, file,
                           lineNumber);
  } else if (multiLine) {
    PrintfConsoleAtLevel(level, "%s \n(Filename: %s Line: %li)\n\n", text.c_str(), file, lineNumber);
  } else {
    PrintfConsoleAtLevel(level, "%s (Filename: %s Line: %li)\n", text.c_str(), file, lineNumber);
  }
}

bool IsLineBreak(char c) {
  return c == '\n' || c == '\r';
}

}  // namespace

int LogTypeForMode(int mode) {
  if (mode & kLogScriptingException) return kLogTypeException;
  if (mode & 0x102951) return kLogTypeError;
  if (mode & kLogAssert) return kLogTypeAssert;
  if (mode & 0x1280) return kLogTypeWarning;
  return kLogTypeLog;
}

int ConsoleLevelForMode(int mode) {
  if (mode & 0x404) return 3;
  if (mode & 0x280) return 2;
  if (mode & kLogAssert) return 1;
  return 0;
}

void DebugLogMessage(const char* message, int errorNumber, const char* file, int line, int mode,
                     int instanceID, int identifier) {
  if (t_InsideLog) return;  // the stage below would drop it too; don't run the hook for it
  if (g_PreprocessHook == nullptr) {
    LogMessageToCallbacksAndConsole(message, "", "", errorNumber, file, line, mode, instanceID, identifier);
    return;
  }
  std::string callbackStackTrace;
  std::string consoleStackTrace;
  std::string hookFile(file);
  int hookLine = line;
  {
    InsideLogScope scope;
    g_PreprocessHook(std::string(message), callbackStackTrace, consoleStackTrace, errorNumber, hookFile,
                     &hookLine, mode, instanceID);
  }
  LogMessageToCallbacksAndConsole(message, callbackStackTrace.c_str(), consoleStackTrace.c_str(), errorNumber,
                                  hookFile.c_str(), hookLine, mode, instanceID, identifier);
}

void LogMessageToCallbacksAndConsole(const char* message, const char* callbackStackTrace,
                                     const char* consoleStackTrace, int errorNumber, const char* file,
                                     int line, int mode, int /*instanceID*/, int /*identifier*/) {
  const int logType = LogTypeForMode(mode);
  if (t_InsideLog) return;
  InsideLogScope scope;

  if (g_LogCallback != nullptr && (g_LogCallbackFromAnyThread || CurrentThread::IsMainThread()))
    g_LogCallback(std::string(message), std::string(callbackStackTrace), logType);

  std::string text(message);
  if (consoleStackTrace != nullptr) {
    text += '\n';
    text += consoleStackTrace;
  }
  PrintReportToConsole(text, errorNumber, file, line, ConsoleLevelForMode(mode));
}

int PrintfConsoleV(int level, const char* format, va_list args) {
  if (g_ConsoleHook != nullptr) {
    va_list hookArgs;
    va_copy(hookArgs, args);
    const int result = g_ConsoleHook(level, format, hookArgs);
    va_end(hookArgs);
    if (result != 1) return result;
  }
  if (g_LogFile == nullptr) g_LogFile = stdout;
  if (g_LogFile == nullptr) return 0;
  const int written = vfprintf(g_LogFile, format, args);
  fflush(g_LogFile);
  return written;
}

void PrintfConsole(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintfConsoleV(kConsoleLevelPrintf, format, args);
  va_end(args);
}

std::string VFormatString(const char* format, va_list args) {
  char buffer[kFormatBufferSize];
  vsnprintf(buffer, sizeof(buffer), format, args);
  return std::string(buffer);
}

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string result = VFormatString(format, args);
  va_end(args);
  return result;
}

void PrintLongTextToConsole(const char* text, int maxPieceLength) {
  const size_t maxPiece = maxPieceLength == -1 ? kDefaultLongTextPiece : static_cast<size_t>(maxPieceLength);
  if (maxPiece == 0) return;  // a zero piece length could never advance
  while (IsLineBreak(*text))
    ++text;
  while (*text != '\0') {
    size_t length = 0;
    while (length < maxPiece && text[length] != '\0' && !IsLineBreak(text[length]))
      ++length;
    PrintfConsole("%.*s\n", static_cast<int>(length), text);
    text += length;
    if (IsLineBreak(*text))
      while (IsLineBreak(*text))
        ++text;
  }
}

void SetPrintfConsoleHook(PrintfConsoleHook hook) {
  g_ConsoleHook = hook;
}

void SetLogCallback(LogCallback callback, bool fromAnyThread) {
  g_LogCallback = callback;
  g_LogCallbackFromAnyThread = fromAnyThread;
}

void SetLogPreprocessHook(LogPreprocessHook hook) {
  g_PreprocessHook = hook;
}

void AssertionFailed(const char* condition, const char* file, int line) {
  PrintfConsole("Assertion failed: %s (%s:%d)\n", condition, file, line);
  abort();
}
