#pragma once

// Lets coroutines wait for web requests: a coroutine that yields a WWW resumes once its request is done.
// Installed once at start-up, after the script runtime; main thread.
void InstallWWWScriptHooks();
