#pragma once

// STAND-IN for the player's engine start, replaced when the player loop is built: only the steps that
// concern the class registry, the message handler and the manager context, in the engine's order.

// RegisterAllClasses, Object::InitializeAllClasses, InitializeMessageHandlerObjects,
// InitializeManagerContext, then Object::CallInitializeClass (where classes register message handlers).
void InitializeEngine();
// Object::CallPostInitializeClass, then GameObject::InitializeMessageHandlers (the message table).
void InitializeEngineGraphics();
