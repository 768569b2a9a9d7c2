#include "ScriptingApi/Core/YieldInstruction.h"

#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<void(Coroutine*)> s_ReleaseCoroutine("OrvexEngine.Coroutine::ReleaseCoroutine()");
}  // namespace

// A destructor cannot pass an exception on, so a release that raises (its call not registered) is logged.
Coroutine::~Coroutine() {
  if (m_Ptr == 0) return;  // never given a record
  try {
    s_ReleaseCoroutine(this);
  } catch (const zemra::Exception& exception) {
    LogScriptingException(exception.Clone().Get(), 0, nullptr);
  }
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::YieldInstruction, "OrvexEngine", "YieldInstruction") {}
ZEMRA_REFLECT(OrvexEngine::Coroutine, "OrvexEngine", "Coroutine") {
  r.Field("m_Ptr", &OrvexEngine::Coroutine::m_Ptr, zemra::kFieldPrivate);
}
ZEMRA_REFLECT(OrvexEngine::WaitForSeconds, "OrvexEngine", "WaitForSeconds") {
  r.Field("m_Seconds", &OrvexEngine::WaitForSeconds::m_Seconds, zemra::kFieldPrivate);
}
ZEMRA_REFLECT(OrvexEngine::WaitForFixedUpdate, "OrvexEngine", "WaitForFixedUpdate") {}
ZEMRA_REFLECT(OrvexEngine::WaitForEndOfFrame, "OrvexEngine", "WaitForEndOfFrame") {}
