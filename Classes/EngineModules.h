#pragma once

#include <span>

#include "Runtime/Objects/ClassRegistration.h"

// The player's module list: the registration function of every library above the object model that writes
// engine classes. A new library that writes engine classes adds its function here.
std::span<const ClassLibraryRegistration> EngineClassLibraries();
// The managed assemblies the player can open by name: the engine's API and the demo's scripts. Registered
// with the script runtime before it starts; the scripting manager opens those its data names.
void RegisterManagedAssemblies();
