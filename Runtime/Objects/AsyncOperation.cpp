#include "Runtime/Objects/AsyncOperation.h"

#include "Runtime/Objects/Object.h"

void AsyncOperation::Retain() {
  m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release() {
  if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1) delete this;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback callback, Object* object, void* userData,
                                           CleanupCallback cleanup) {
  m_CompletionCallback = callback;
  m_CallbackObject = object != nullptr ? object->GetInstanceID() : 0;
  m_CallbackUserData = userData;
  m_CleanupCallback = cleanup;
}

void AsyncOperation::InvokeCompletionCallback() {
  if (m_CompletionCallback == nullptr) return;
  // Cleared before anything runs, so a callback that completes the operation again does nothing.
  const CompletionCallback callback = m_CompletionCallback;
  const CleanupCallback cleanup = m_CleanupCallback;
  void* userData = m_CallbackUserData;
  m_CompletionCallback = nullptr;
  m_CleanupCallback = nullptr;
  // A waiter whose object is gone is not resumed, but its record is still released.
  if (Object* object = InstanceIDToObject(m_CallbackObject)) callback(object, userData);
  if (cleanup != nullptr) cleanup(userData);
}

void AsyncOperation::ClearCompletionCallback() {
  if (m_CompletionCallback == nullptr) return;
  const CleanupCallback cleanup = m_CleanupCallback;
  m_CompletionCallback = nullptr;
  m_CleanupCallback = nullptr;
  if (cleanup != nullptr) cleanup(m_CallbackUserData);
}
