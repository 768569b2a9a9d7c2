#include "ScriptingApi/Core/RectTransform.h"

#include "Runtime/Scripting/Runtime/Reflect.h"

ZEMRA_REFLECT(OrvexEngine::RectTransform, "OrvexEngine", "RectTransform") {}
