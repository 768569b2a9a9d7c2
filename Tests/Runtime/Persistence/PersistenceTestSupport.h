#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Persistence/SerializedFile.h"
#include "Tests/Support/BlockedBytes.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/DataBuilder/SerializedFileBuilder.h"

// A test-only class on class ID 16, which no engine class uses: a few fields, a reference, and a record
// of how it was woken.
class PersistenceTestObject : public Object {
 public:
  using Super = Object;
  static constexpr int kClassID = 16;
  static const char* GetClassStringStatic() { return "PersistenceTestObject"; }
  explicit PersistenceTestObject(MemLabel label) : Object(label) {}
  int GetClassIDVirtual() const override { return kClassID; }
  void AwakeFromLoad(int awakeMode) override { awakeModes.push_back(awakeMode); }
  void AwakeFromLoadThreaded() override { ++threadedAwakes; }
  ORVEX_DECLARE_TRANSFER

 public:
  int32_t m_Value = 0;
  std::string m_Name;
  PPtr<Object> m_Reference;

  std::vector<int> awakeModes;
  int threadedAwakes = 0;

  // Called at the end of every read transfer of a test object, on the reading thread.
  static std::function<void(PersistenceTestObject&)> onRead;
};

// Registers the test class (once per binary) and brings it into the derivation matrix.
void RegisterPersistenceTestClass();

// Unregisters and frees an object the way the engine destroys one.
void DestroyObjectForTest(Object* object);
// Destroys every object with a persistent (positive) instance ID: a new manager hands the IDs out again.
void DestroyPersistentObjects();

// An object made from code, with a runtime instance ID, destroyed with the holder.
struct TestObjectDestroyer {
  void operator()(Object* object) const { DestroyObjectForTest(object); }
};
using TestObjectHandle = std::unique_ptr<PersistenceTestObject, TestObjectDestroyer>;
TestObjectHandle NewTestObject(int32_t value, const std::string& name);

// A file's bytes held in the memory blocks a memory-based serialized file reads.
struct MemoryFile : BlockedBytes {
  explicit MemoryFile(const std::vector<uint8_t>& bytes)
      : BlockedBytes(bytes, SerializedFile::kMemoryBlockSize) {}
};

// Opens bytes as a memory-based serialized file.
bool OpenInMemory(SerializedFile& file, MemoryFile& memory, uint32_t options = 0, uint32_t readOffset = 0);
