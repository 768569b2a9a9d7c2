#include "Runtime/Bindings/AsyncOperationBindings.h"

#include <cstdint>

#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptingApi/Core/AsyncOperation.h"

namespace AsyncOperationBindings {

void InternalDestroy(OrvexEngine::AsyncOperation* self) {
  const intptr_t native = self != nullptr ? self->GetNativeOperation() : 0;
  if (native == 0) Scripting::RaiseNullExceptionObject("GetRef");
  self->ClearNativeOperation();
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle's field holds the operation's address
  reinterpret_cast<::AsyncOperation*>(native)->Release();
}

}  // namespace AsyncOperationBindings
