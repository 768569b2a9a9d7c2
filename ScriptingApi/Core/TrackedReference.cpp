#include "ScriptingApi/Core/TrackedReference.h"

#include "Runtime/Scripting/Runtime/Reflect.h"

namespace OrvexEngine {

bool TrackedReference::op_Equality(const TrackedReference* x, const TrackedReference* y) {
  if (x == nullptr && y == nullptr) return true;
  if (x == nullptr) return y->m_Ptr == 0;
  if (y == nullptr) return x->m_Ptr == 0;
  return x->m_Ptr == y->m_Ptr;
}

bool TrackedReference::Equals(zemra::Object* other) const {
  return op_Equality(zemra::As<TrackedReference>(other), this);
}

int32_t TrackedReference::GetHashCode() const {
  // The pointer's own hash: its value, folded to 32 bits.
  const auto value = static_cast<uint64_t>(m_Ptr);
  return static_cast<int32_t>(static_cast<uint32_t>(value) ^ static_cast<uint32_t>(value >> 32));
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::TrackedReference, "OrvexEngine", "TrackedReference") {
  r.Field("m_Ptr", &OrvexEngine::TrackedReference::m_Ptr, zemra::kFieldPrivate);
}
