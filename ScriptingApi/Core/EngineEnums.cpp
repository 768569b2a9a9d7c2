#include "ScriptingApi/Core/EngineEnums.h"

#include "Runtime/Scripting/Runtime/Reflect.h"

ZEMRA_REFLECT_VALUE(OrvexEngine::HideFlags, "OrvexEngine", "HideFlags") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::SendMessageOptions, "OrvexEngine", "SendMessageOptions") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::PrimitiveType, "OrvexEngine", "PrimitiveType") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::Space, "OrvexEngine", "Space") {}
