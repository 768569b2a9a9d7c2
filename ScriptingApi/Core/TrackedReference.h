#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"

namespace OrvexEngine {

// The base of managed classes that stand for a native record that is no engine object: the record's address,
// cleared by the engine when the record goes away. From then on the instance compares equal to null.
class TrackedReference : public zemra::Object {
  ZEMRA_CLASS(TrackedReference, zemra::Object)

 public:
  intptr_t GetNativePointer() const { return m_Ptr; }
  void SetNativePointer(intptr_t pointer) { m_Ptr = pointer; }

  // Null equals an instance whose record is gone; two instances of one record are equal.
  static bool op_Equality(const TrackedReference* x, const TrackedReference* y);
  static bool op_Inequality(const TrackedReference* x, const TrackedReference* y) {
    return !op_Equality(x, y);
  }
  bool Equals(zemra::Object* other) const;
  int32_t GetHashCode() const;

 protected:
  intptr_t m_Ptr = 0;
};

}  // namespace OrvexEngine
