#include "ScriptingApi/Core/YieldInstruction.h"

#include "Runtime/Scripting/Runtime/Reflect.h"

ZEMRA_REFLECT(OrvexEngine::YieldInstruction, "OrvexEngine", "YieldInstruction") {}
ZEMRA_REFLECT(OrvexEngine::Coroutine, "OrvexEngine", "Coroutine") {
  r.Field("m_Ptr", &OrvexEngine::Coroutine::m_Ptr, zemra::kFieldPrivate);
}
ZEMRA_REFLECT(OrvexEngine::WaitForSeconds, "OrvexEngine", "WaitForSeconds") {
  r.Field("m_Seconds", &OrvexEngine::WaitForSeconds::m_Seconds, zemra::kFieldPrivate);
}
ZEMRA_REFLECT(OrvexEngine::WaitForFixedUpdate, "OrvexEngine", "WaitForFixedUpdate") {}
ZEMRA_REFLECT(OrvexEngine::WaitForEndOfFrame, "OrvexEngine", "WaitForEndOfFrame") {}
