#include "Runtime/Objects/ScriptingWrapper.h"

#include "Runtime/Scripting/Runtime/Reflect.h"

// The wrapper's fields are the engine's own: nothing of them is serialized or seen by reflection.
ZEMRA_REFLECT(OrvexEngine::Object, "OrvexEngine", "Object") {}
