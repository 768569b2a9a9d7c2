#include "Platform/Shell/UncaughtExceptionLogger.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <syslog.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

constexpr int kMaxStackFrames = 64;

std::terminate_handler g_PreviousUncaughtHandler = nullptr;

std::string DemangledName(const char* mangled) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && name != nullptr ? name.get() : mangled;
}

std::string CallStackSymbols() {
  void* frames[kMaxStackFrames];
  const int count = backtrace(frames, kMaxStackFrames);
  const std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
  std::string text;
  for (int i = 0; symbols != nullptr && i < count; ++i)
    text.append(symbols.get()[i]).append("\n");
  return text;
}

void LogCurrentException() {
  std::string type = "unknown";
  std::string reason;
  if (const std::exception_ptr exception = std::current_exception()) {
    try {
      std::rethrow_exception(exception);
    } catch (const std::exception& caught) {
      type = DemangledName(typeid(caught).name());
      reason = caught.what();
    } catch (...) {
      if (const std::type_info* thrown = abi::__cxa_current_exception_type())
        type = DemangledName(thrown->name());
    }
  }
  const std::string stack = CallStackSymbols();
  fprintf(stderr, "Uncaught exception: %s: %s\n%s", type.c_str(), reason.c_str(), stack.c_str());
  fflush(stderr);
  syslog(LOG_ERR, "Uncaught exception: %s: %s\n%s", type.c_str(), reason.c_str(), stack.c_str());
}

}  // namespace

void InstallUncaughtExceptionLogger() {
  g_PreviousUncaughtHandler = std::set_terminate(&UncaughtExceptionLogger);
}

void UncaughtExceptionLogger() {
  LogCurrentException();
  if (g_PreviousUncaughtHandler != nullptr) g_PreviousUncaughtHandler();
  // A terminate handler must not return.
  std::abort();
}

void OrvexTrap() {
  std::raise(SIGTRAP);
  std::abort();
}
