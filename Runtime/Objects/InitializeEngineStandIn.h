#pragma once

// STAND-IN for the player's engine start, replaced when the player loop is built: only the steps that
// concern the class registry, the message handler and the manager context, in the engine's order.

#include "Runtime/Objects/ClassRegistration.h"

// RegisterAllClasses with the registration functions of the libraries above the object model (the player's
// module list), Object::InitializeAllClasses, InitializeMessageHandlerObjects, InitializeManagerContext,
// then Object::CallInitializeClass (where classes register message handlers).
void InitializeEngine(std::span<const ClassLibraryRegistration> classLibraries = {});
// Object::CallPostInitializeClass, then GameObject::InitializeMessageHandlers (the message table).
void InitializeEngineGraphics();
