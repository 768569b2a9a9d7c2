#include "ScriptingApi/Core/AsyncOperation.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"

ZEMRA_REFLECT(OrvexEngine::AsyncOperation, "OrvexEngine", "AsyncOperation") {
  r.Field("m_Ptr", &OrvexEngine::AsyncOperation::m_Ptr, zemra::kFieldPrivate);
}

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<void(AsyncOperation*)> s_AsyncOperationInternalDestroy(
    "OrvexEngine.AsyncOperation::InternalDestroy()");
}  // namespace

// The finalizer. A handle whose operation was already given back has nothing to release (the internal call
// would raise, and nothing may leave a destructor).
AsyncOperation::~AsyncOperation() {
  if (m_Ptr != 0) InternalDestroy();
}

void AsyncOperation::InternalDestroy() {
  s_AsyncOperationInternalDestroy(this);
}

}  // namespace OrvexEngine
