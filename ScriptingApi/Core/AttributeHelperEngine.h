#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
template <class T, int32_t Rank>
class Array;
class SystemType;
}  // namespace zemra

namespace OrvexEngine {

// What the engine asks about script classes, by name, when it adds script components. Every walk starts at
// the given class and stops below the script behaviour base class; only the attributes a class declares
// itself count.
class AttributeHelperEngine : public zemra::Object {
  ZEMRA_CLASS(AttributeHelperEngine, zemra::Object)

 public:
  // Null when nothing is required. One attribute directly on a behaviour subclass gives its three entries,
  // nulls included; otherwise every non-null type, the class's own first.
  static zemra::Ref<zemra::Array<zemra::SystemType, 1>> GetRequiredComponents(zemra::SystemType* klass);
  // The most basic class of the chain that allows one component per game object, or null.
  static zemra::Ref<zemra::SystemType> GetParentTypeDisallowingMultipleInclusion(zemra::SystemType* type);
  static bool CheckIsEditorScript(zemra::SystemType* klass);
};

}  // namespace OrvexEngine
