#include "ScriptingApi/Core/YieldInstruction.h"

#include "Runtime/Scripting/Runtime/Reflect.h"

ZEMRA_REFLECT(OrvexEngine::YieldInstruction, "OrvexEngine", "YieldInstruction") {}
ZEMRA_REFLECT(OrvexEngine::Coroutine, "OrvexEngine", "Coroutine") {}
