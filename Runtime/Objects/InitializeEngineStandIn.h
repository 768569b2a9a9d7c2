#pragma once

// STAND-IN for the player's engine start, replaced when the player loop is built: only the steps that
// concern the class registry, in the engine's order. The message handler and the manager context come
// between class registration and the initialise hooks once they exist.

// RegisterAllClasses, Object::InitializeAllClasses, then Object::CallInitializeClass.
void InitializeEngine();
// Object::CallPostInitializeClass.
void InitializeEngineGraphics();
