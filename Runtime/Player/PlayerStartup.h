#pragma once

#include <span>
#include <string>

#include "Runtime/Objects/ClassRegistration.h"

// Bringing the player up and taking it down, in the order the platform layer's entry points call it:
// RuntimeInitialize when the process starts, PlayerInitEngineNoGraphics once the script runtime runs (the
// class registry, the data folder and the five settings managers read from "mainData"),
// PlayerInitEngineGraphics once the graphics device exists, PlayerLoadFirstLevel at the first activation,
// and PlayerCleanup then RuntimeCleanup when the application quits. Failures print a console line and
// answer false; the platform layer then ends the process with status 1. Main thread only.

// Once per process cycle: the main thread, the memory manager, the runtime start-up callbacks; registers
// RuntimeCleanup to run at process exit.
void RuntimeInitialize();
// The inverse; a second call does nothing.
void RuntimeCleanup();

// dataFolder holds "mainData" and the other data files; built-in resources are looked up beside them.
// classLibraries are the registration functions of the libraries that write engine classes (the program's
// module list).
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder,
                                std::span<const ClassLibraryRegistration> classLibraries);
bool PlayerInitEngineGraphics();
// The blocking load of the main data and its shared assets, then the clocks restart.
void PlayerLoadFirstLevel();
// Pauses the player, sends "OnApplicationQuit" and takes the engine down. False, with the player running
// again, when a script cancelled the quit (only without forceQuit).
bool PlayerCleanup(bool cleanupEngine, bool forceQuit);
bool PlayerPrepareQuit(bool forceQuit);
// Destroys every engine object (game objects first, managers last) and the engine-wide services.
void CleanupEngine();
void DestroyAllObjects();

// The data folder of the running player; empty outside PlayerInitEngineNoGraphics .. RuntimeCleanup.
const std::string& GetPlayerDataFolder();
// The platform code scripts read as Application.platform (8 on this player).
int GetRuntimePlatform();
