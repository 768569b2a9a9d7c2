#include "ScriptingApi/Core/AttributeHelperEngine.h"

#include <vector>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/SystemType.h"
#include "ScriptingApi/Core/Attributes.h"
#include "ScriptingApi/Core/ScriptBehaviour.h"

namespace OrvexEngine {

namespace {

using TypeArray = zemra::Array<zemra::SystemType, 1>;

// The classes from the given one up to (not including) the script behaviour base.
std::vector<const zemra::ClassInfo*> ClassChain(zemra::SystemType* type) {
  std::vector<const zemra::ClassInfo*> chain;
  const zemra::ClassInfo* stop = zemra::ClassOf<ScriptBehaviour>();
  for (const zemra::ClassInfo* klass = type != nullptr ? type->GetClassInfo() : nullptr;
       klass != nullptr && klass != stop; klass = klass->GetParent())
    chain.push_back(klass);
  return chain;
}

// The attributes of that class a class declares itself, in order.
template <class A>
std::vector<A*> OwnAttributes(const zemra::ClassInfo* klass) {
  std::vector<A*> found;
  for (const zemra::Ref<zemra::Object>& attribute : klass->GetAttributes().GetAll())
    if (A* typed = zemra::As<A>(attribute.Get())) found.push_back(typed);
  return found;
}

}  // namespace

zemra::Ref<TypeArray> AttributeHelperEngine::GetRequiredComponents(zemra::SystemType* klass) {
  std::vector<zemra::Ref<zemra::SystemType>> required;
  bool any = false;
  for (const zemra::ClassInfo* at : ClassChain(klass)) {
    const std::vector<RequiredComponentAttribute*> attributes = OwnAttributes<RequiredComponentAttribute>(at);
    for (const RequiredComponentAttribute* attribute : attributes) {
      // The common case keeps the attribute's three entries as they are.
      if (!any && attributes.size() == 1 && at->GetParent() == zemra::ClassOf<ScriptBehaviour>()) {
        zemra::Ref<TypeArray> three = TypeArray::New(3);
        (*three)[0] = attribute->m_Type0;
        (*three)[1] = attribute->m_Type1;
        (*three)[2] = attribute->m_Type2;
        return three;
      }
      any = true;
      for (const zemra::Ref<zemra::SystemType>& type :
           {attribute->m_Type0, attribute->m_Type1, attribute->m_Type2})
        if (type != nullptr) required.push_back(type);
    }
  }
  if (!any) return nullptr;
  zemra::Ref<TypeArray> result = TypeArray::New(static_cast<int32_t>(required.size()));
  for (size_t i = 0; i < required.size(); ++i)
    (*result)[static_cast<int32_t>(i)] = required[i];
  return result;
}

zemra::Ref<zemra::SystemType> AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(
    zemra::SystemType* type) {
  const std::vector<const zemra::ClassInfo*> chain = ClassChain(type);
  for (auto klass = chain.rbegin(); klass != chain.rend(); ++klass)
    if (!OwnAttributes<DisallowMultipleAttribute>(*klass).empty()) return (*klass)->GetSystemType();
  return nullptr;
}

bool AttributeHelperEngine::CheckIsEditorScript(zemra::SystemType* klass) {
  for (const zemra::ClassInfo* at : ClassChain(klass))
    if (!OwnAttributes<EditModeAttribute>(at).empty()) return true;
  return false;
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::AttributeHelperEngine, "OrvexEngine", "AttributeHelperEngine") {
  r.Method("GetRequiredComponents", &OrvexEngine::AttributeHelperEngine::GetRequiredComponents);
  r.Method("GetParentTypeDisallowingMultipleInclusion",
           &OrvexEngine::AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion);
  r.Method("CheckIsEditorScript", &OrvexEngine::AttributeHelperEngine::CheckIsEditorScript);
}
