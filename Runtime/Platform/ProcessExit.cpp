#include "Runtime/Platform/ProcessExit.h"

#include <cstdlib>

namespace {

ProcessExitHook g_ExitHook = nullptr;

}  // namespace

void SetProcessExitHook(ProcessExitHook hook) {
  g_ExitHook = hook;
}

void ExitProcess(int status) {
  if (g_ExitHook != nullptr) {
    g_ExitHook(status);
    return;
  }
  exit(status);
}
