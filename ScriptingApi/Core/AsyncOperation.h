#pragma once

#include <cstdint>

#include "ScriptingApi/Core/YieldInstruction.h"

namespace OrvexEngine {

// The script's handle of an engine asynchronous operation (a level load): a coroutine that yields it waits
// for the operation. It holds one reference of the native operation and gives it back when it dies.
class AsyncOperation : public YieldInstruction {
  ZEMRA_CLASS(AsyncOperation, YieldInstruction)

 public:
  // The engine hands over its reference of the native operation.
  explicit AsyncOperation(intptr_t nativeOperation) : m_Ptr(nativeOperation) {}
  ~AsyncOperation() override;

  intptr_t GetNativeOperation() const { return m_Ptr; }
  void ClearNativeOperation() { m_Ptr = 0; }

 private:
  void InternalDestroy();

  intptr_t m_Ptr = 0;
};

}  // namespace OrvexEngine
