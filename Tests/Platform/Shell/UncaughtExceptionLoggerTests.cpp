// The last-resort handlers end the process, so each case runs in a death-test child.
#include "Platform/Shell/UncaughtExceptionLogger.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace {

// Terminates while the exception is the one in flight, as the runtime does when nothing catches it.
template <typename Thrown>
void TerminateWith(const Thrown& thrown) {
  try {
    throw thrown;
  } catch (...) {
    std::terminate();
  }
}

void ThrowUncaught() {
  TerminateWith(std::runtime_error("boom"));
}

[[noreturn]] void EarlierCrashReporter() {
  fprintf(stderr, "earlier handler ran\n");
  fflush(stderr);
  std::_Exit(3);
}

struct NotAnException {};

TEST(UncaughtExceptionLoggerDeathTest, LogsTypeReasonAndStackThenAborts) {
  EXPECT_DEATH(
      {
        std::set_terminate(nullptr);
        InstallUncaughtExceptionLogger();
        ThrowUncaught();
      },
      "Uncaught exception: std::runtime_error: boom\n.*0x");
}

TEST(UncaughtExceptionLoggerDeathTest, HandsOverToTheEarlierHandlerAfterLogging) {
  EXPECT_EXIT(
      {
        std::set_terminate(&EarlierCrashReporter);
        InstallUncaughtExceptionLogger();
        ThrowUncaught();
      },
      testing::ExitedWithCode(3), "Uncaught exception: std::runtime_error: boom\n(.|\n)*earlier handler ran");
}

TEST(UncaughtExceptionLoggerDeathTest, NamesThrownValuesThatAreNoExceptions) {
  EXPECT_DEATH(
      {
        InstallUncaughtExceptionLogger();
        TerminateWith(NotAnException());
      },
      "Uncaught exception: \\(anonymous namespace\\)::NotAnException: \n");
}

TEST(OrvexTrapDeathTest, StopsWithABreakpointTrap) {
  EXPECT_EXIT(OrvexTrap(), testing::KilledBySignal(SIGTRAP), "");
}

}  // namespace
