#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"

// What the mesh fuzzers share: a quiet engine core and reading a value from the input bytes.
namespace meshfuzz {

inline int QuietConsole(int, const char*, va_list) {
  return 0;
}

inline void StartCore() {
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  SetPrintfConsoleHook(&QuietConsole);
}

// The fuzzer's input as the engine's byte array (which cannot be copied or moved, so it is filled in place).
inline void CopyBytes(DynamicArray<uint8_t>& bytes, const uint8_t* data, size_t size) {
  bytes.resize_uninitialized(size);
  if (size > 0) memcpy(bytes.data(), data, size);
}

template <class T>
void Read(T& value, const DynamicArray<uint8_t>& bytes) {
  MemoryCacheReader cacher(bytes);
  BinaryReadTransfer transfer;
  transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
  value.Transfer(transfer);
}

}  // namespace meshfuzz
