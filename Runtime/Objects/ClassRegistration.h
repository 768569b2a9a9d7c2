#pragma once

#include "Runtime/Objects/ClassList.h"

// One registration function per engine class (RegisterClass_GameObject, RegisterClass_Camera, ...): each
// hands the class's ID, its InitializeClassInfo and the hooks of its row to Object::RegisterClass.
#define ORVEX_DECLARE_CLASS_REGISTRATION(name, id, base, abstract, hooks) void RegisterClass_##name();
ORVEX_ALL_CLASSES(ORVEX_DECLARE_CLASS_REGISTRATION)
#undef ORVEX_DECLARE_CLASS_REGISTRATION

// The class registration list: the core classes in order, then the modules' classes through
// RegisterModuleClasses. Called once at engine start, before Object::InitializeAllClasses.
void RegisterAllClasses();

// The class registration callbacks of the seven modules, each registering its classes in list order.
void RegisterNavigationClasses();
void RegisterAnimationClasses();
void RegisterPhysicsClasses();
void RegisterTerrainClasses();
void RegisterPhysics2DClasses();
void RegisterAudioClasses();
void RegisterUIClasses();
