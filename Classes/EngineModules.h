#pragma once

#include <span>

#include "Runtime/Objects/ClassRegistration.h"

// The player's module list: the registration function of every library above the object model that writes
// engine classes. A new library that writes engine classes adds its function here.
std::span<const ClassLibraryRegistration> EngineClassLibraries();
