#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// The platform's answers that the engine core asks for: the monotonic clock, the standard folders and the
// console hook. On Linux these come from POSIX and the XDG base-directory conventions.

// Seconds since the first call, from the monotonic clock. Callers use differences of two results.
double GetTimeSinceStartup();
// A clock that moves only when told to: headless runs with a fixed time step (and tests) drive the engine's
// time with it. From UseManualClock on, GetTimeSinceStartup answers the manual clock, which starts at the
// given value; UseSystemClock goes back to the monotonic clock. Any thread may read it.
void UseManualClock(double startSeconds);
void AdvanceManualClock(double seconds);
void UseSystemClock();

// The monotonic tick counter for measuring how long work took (never the manual clock). Ticks are
// nanoseconds on Linux; the conversion keeps callers independent of that.
uint64_t GetMonotonicTicks();
double TicksToNanoseconds(uint64_t ticks);

// The folder holding the player program; the "Data" folder lives inside it.
const std::string& GetApplicationBundlePath();
// The user's data and cache folders for Orvex ($XDG_DATA_HOME/Orvex, $XDG_CACHE_HOME/Orvex, or their
// defaults under $HOME); empty when the environment names no home.
std::string GetDocumentsFolderPath();
std::string GetCachesFolderPath();

// Marks the file at path as excluded from device backups: the extended attribute
// "user.com.apple.MobileBackup" (Linux keeps user attributes in the "user." namespace) set to the byte 1.
// Returns the setxattr result; callers ignore it (file systems without user attributes refuse it).
int SetNoBackupFlag(const std::string& path);

// Forwards console output to the system log as well; installed when standard output is not a seekable
// file. Always returns 1, so the console writes to standard output too.
int SystemLogConsoleHook(int level, const char* format, va_list args);
void InstallSystemLogConsoleHookIfNeeded();
