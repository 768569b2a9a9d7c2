#pragma once

#include <cstdint>

// The plain functions through which the application shell starts the engine, drives every frame, reports
// focus, pause and termination (the engine side of the shell). The shell calls them in this order: parse
// arguments, start the engine, start graphics, load the first level, then per frame process input and run
// the frame; focus, pause and shutdown as the application's life cycle goes. Fatal start-up failures print
// one line ("   %s\n") and end the process with status 1; a quit asked for by the game ends it with status 0
// after the frame. Main thread only.

// RuntimeInitialize and the command line ("-batchmode", "-automated"). Always 1.
int PlatformParseArguments(int argc, const char* const* argv);
// The data folder is the bundle's "Data"; its "Managed" folder holds the assemblies.
void PlatformStartEngine(const char* bundlePath);
// The same for a data folder given directly; the application folder is its parent.
void PlatformStartEngineWithDataFolder(const char* dataFolder);
// The graphics device for the shell's rendering API (none: the null device), the engine's graphics
// half, then input reset.
void PlatformStartGraphics();
void PlatformLoadFirstLevel();
// One frame unless paused; the process ends here when the game asked to quit.
void PlatformRunFrame();
// One frame whatever the pause state, without the quit check (the last frame while resigning).
void PlatformRunFrameUnchecked();
// Touches, mouse emulation and controllers, before the frame; nothing while paused.
void PlatformProcessInput();
void PlatformSetFocus(int32_t focus);
// Pauses (2) or resumes (0) the player, then writes the player preferences.
void PlatformSetPaused(int32_t paused);
bool PlatformIsPaused();
// The clean-up when the platform ends the application; the process is left to end by itself.
void PlatformShutdown();
// The display rate: 30 for a target of 0 or below, the target up to 60.
int32_t PlatformTargetFrameRate();

// Hooks the player calls into this layer; both do nothing on this platform.
void PlatformFocusLostHook(void* context);
void PlatformUnpauseHook(void* timeManager);
