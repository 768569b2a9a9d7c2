#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"

// Small enumerations of the engine API, as the engine reads their values.
namespace OrvexEngine {

// Bits of an object's hide flags (four bits are stored).
enum class HideFlags : int32_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSave = 4,
  NotEditable = 8,
  HideAndDontSave = 13,
};

// Whether a message must find a receiver.
enum class SendMessageOptions : int32_t {
  RequireReceiver = 0,
  DontRequireReceiver = 1,
};

// The built-in shapes; any other value creates nothing.
enum class PrimitiveType : int32_t {
  Sphere = 0,
  Capsule = 1,
  Cylinder = 2,
  Cube = 3,
  Plane = 4,
  Quad = 5,
};

// Where a translation or rotation is expressed.
enum class Space : int32_t {
  World = 0,
  Self = 1,
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::HideFlags);
ZEMRA_VALUE_TYPE(OrvexEngine::SendMessageOptions);
ZEMRA_VALUE_TYPE(OrvexEngine::PrimitiveType);
ZEMRA_VALUE_TYPE(OrvexEngine::Space);
