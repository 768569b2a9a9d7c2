#pragma once

#include "Runtime/Scripting/Runtime/Object.h"

namespace zemra {

// System.Type: the managed object that stands for a class (typeof(T), GetType()). One per class, made on
// first request (ClassInfo::GetSystemType) and kept for good.
class SystemType final : public Object {
  ZEMRA_CLASS(SystemType, Object)

 public:
  explicit SystemType(const ClassInfo* klass) : m_Class(klass) {}
  const ClassInfo* GetClassInfo() const { return m_Class; }

 private:
  const ClassInfo* m_Class;
};

}  // namespace zemra
