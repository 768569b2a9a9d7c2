#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Attribute.h"
#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"

// What scripts say about how their fields are saved: the engine serializes public fields, private ones with
// SerializeField, every field of a class with SerializePrivateVariables; a receiver of the serialization
// callbacks is told before its fields are written and after they were read.
namespace OrvexEngine {

class SerializeField : public zemra::Attribute {
  ZEMRA_CLASS(SerializeField, zemra::Attribute)
};

class SerializePrivateVariables : public zemra::Attribute {
  ZEMRA_CLASS(SerializePrivateVariables, zemra::Attribute)
};

class ISerializationCallbackReceiver : public virtual zemra::Interface {
  ZEMRA_INTERFACE(ISerializationCallbackReceiver)

 public:
  virtual void OnBeforeSerialize() = 0;
  virtual void OnAfterDeserialize() = 0;

 protected:
  ~ISerializationCallbackReceiver() = default;
};

}  // namespace OrvexEngine
