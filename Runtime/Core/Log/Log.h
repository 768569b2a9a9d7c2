#pragma once

#include <cstdarg>
#include <string>

// The engine's one report path: errors, warnings, assertions and log lines go through DebugLogMessage;
// plain console text through PrintfConsole. Reports never throw and never stop the process.

// Mode bits of a report (a 32-bit set; any combination may be given).
enum LogModeBits : int {
  kLogError = 0x1,
  kLogAssert = 0x2,
  kLogLog = 0x4,
  kLogFatal = 0x10,
  kLogAssetImportError = 0x40,
  kLogAssetImportWarning = 0x80,
  kLogScriptingError = 0x100,
  kLogScriptingWarning = 0x200,
  kLogScriptingLog = 0x400,
  kLogScriptCompileError = 0x800,
  kLogScriptCompileWarning = 0x1000,
  kLogStickyError = 0x2000,
  kLogMayIgnoreLineNumber = 0x4000,
  kLogReportBug = 0x8000,
  kLogScriptingException = 0x20000,
  kLogDontExtractStacktrace = 0x40000,
  kLogGraphicsError = 0x100000,
};

// Mode values the engine's reports use.
inline constexpr int kModeError = kLogError;
inline constexpr int kModeLog = kLogLog;
inline constexpr int kModeWarning = kLogScriptingWarning;
inline constexpr int kModeAbortingError = kLogError | kLogFatal;                                    // 0x11
inline constexpr int kModeConsistencyError = kLogError | kLogFatal | kLogReportBug;                 // 0x8011
inline constexpr int kModeScriptException = kLogScriptingException | kLogScriptingError | kLogLog;  // 0x20104

// Log types handed to the log callback.
enum LogType : int {
  kLogTypeError = 0,
  kLogTypeAssert = 1,
  kLogTypeWarning = 2,
  kLogTypeLog = 3,
  kLogTypeException = 4
};

// Console level handed to the console hook; PrintfConsole prints at level 5.
inline constexpr int kConsoleLevelPrintf = 5;

using PrintfConsoleHook = int (*)(int level, const char* format, va_list args);
using LogCallback = void (*)(const std::string& message, const std::string& stackTrace, int logType);
using LogPreprocessHook = void (*)(const std::string& message, std::string& callbackStackTrace,
                                   std::string& consoleStackTrace, int errorNumber, std::string& file,
                                   int* line, int mode, int instanceID);

void DebugLogMessage(const char* message, int errorNumber, const char* file, int line, int mode,
                     int instanceID = 0, int identifier = 0);
void LogMessageToCallbacksAndConsole(const char* message, const char* callbackStackTrace,
                                     const char* consoleStackTrace, int errorNumber, const char* file,
                                     int line, int mode, int instanceID, int identifier);

void PrintfConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
int PrintfConsoleV(int level, const char* format, va_list args);
void PrintLongTextToConsole(const char* text, int maxPieceLength = -1);

std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatString(const char* format, va_list args);

void SetPrintfConsoleHook(PrintfConsoleHook hook);
void SetLogCallback(LogCallback callback, bool fromAnyThread);
void SetLogPreprocessHook(LogPreprocessHook hook);

int LogTypeForMode(int mode);
int ConsoleLevelForMode(int mode);

// Report helpers: no file name and the call site's line, as the engine's reports carry them.
inline const char* LogText(const char* text) {
  return text;
}
inline const char* LogText(const std::string& text) {
  return text.c_str();
}
// The object a report names, or none. A function rather than a test inside the macro, so that a report
// about `this` does not compare a pointer the compiler knows is not null.
template <class T>
int LogInstanceID(const T* object) {
  return object != nullptr ? object->GetInstanceID() : 0;
}
#define ORVEX_LOG_REPORT(message, mode, instanceID) \
  DebugLogMessage(LogText(message), 0, "", __LINE__, (mode), (instanceID), 0)
#define ErrorString(message) ORVEX_LOG_REPORT(message, kModeError, 0)
#define ErrorStringObject(message, object) ORVEX_LOG_REPORT(message, kModeError, LogInstanceID(object))
#define WarningString(message) ORVEX_LOG_REPORT(message, kModeWarning, 0)
#define LogString(message) ORVEX_LOG_REPORT(message, kModeLog, 0)

// Programmer errors (a broken invariant inside the engine): fatal in every build. Bad outside data is
// reported with the helpers above instead, never asserted.
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);
#define ORVEX_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : AssertionFailed(#condition, __FILE__, __LINE__))
