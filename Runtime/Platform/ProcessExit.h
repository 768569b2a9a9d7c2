#pragma once

// Every place the engine ends the process (a failed start-up, a quit after a frame) goes through one hook,
// so that tests can see the status instead of losing the test process. Without a hook the process exits.
using ProcessExitHook = void (*)(int status);
void SetProcessExitHook(ProcessExitHook hook);
// Calls the hook; without one, exit(status). Returns only when a hook returns.
void ExitProcess(int status);
