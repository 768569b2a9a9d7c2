#include "Tests/Runtime/Persistence/PersistenceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"

template <class TransferFunction>
void PersistenceTestObject::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_Value);
  TRANSFER(m_Name);
  transfer.Align();
  TRANSFER(m_Reference);
  if constexpr (TransferFunction::IsReading()) {
    if (onRead) onRead(*this);
  }
}

std::function<void(PersistenceTestObject&)> PersistenceTestObject::onRead;

ORVEX_IMPLEMENT_TRANSFER(PersistenceTestObject)

void RegisterPersistenceTestClass() {
  if (Object::GetClassInfo(PersistenceTestObject::kClassID) != nullptr) return;
  Object::RegisterClassInfo(PersistenceTestObject::kClassID, 0, PersistenceTestObject::GetClassStringStatic(),
                            sizeof(PersistenceTestObject),
                            &ObjectRegistration::ProduceInstance<PersistenceTestObject>, false);
  Object::InitializeAllClasses();
}

void DestroyObjectForTest(Object* object) {
  if (object == nullptr) return;
  Object::LockObjectRegistry();
  object->UnregisterObject();
  Object::UnlockObjectRegistry();
  object->DestructAndFree();
}

void DestroyPersistentObjects() {
  std::vector<Object*> objects;
  Object::FindAllDerivedObjectPointers(0, &objects, false);
  for (Object* object : objects) {
    if (object->GetInstanceID() > 0) DestroyObjectForTest(object);
  }
}

TestObjectHandle NewTestObject(int32_t value, const std::string& name) {
  auto* object = static_cast<PersistenceTestObject*>(
      Object::Produce(PersistenceTestObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
  object->m_Value = value;
  object->m_Name = name;
  return TestObjectHandle(object);
}

bool OpenInMemory(SerializedFile& file, MemoryFile& memory, uint32_t options, uint32_t readOffset) {
  return file.InitializeMemoryBlocks("memory", memory.Blocks(), memory.Size(), readOffset, options);
}

namespace {

// Starts the object core as the engine does, once per test binary, and adds the test class.
class PersistenceEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    InitializeEngine();
    RegisterPersistenceTestClass();
  }
};

testing::Environment* const g_PersistenceEnvironment =
    testing::AddGlobalTestEnvironment(new PersistenceEnvironment);

}  // namespace
