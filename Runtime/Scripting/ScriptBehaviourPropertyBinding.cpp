#include "Runtime/Scripting/ScriptBehaviourPropertyBinding.h"

#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

namespace {

ScriptBehaviourPropertyBinding* g_PropertyBinding = nullptr;

// A curve sampled between keys is rarely exactly 0; anything this close counts as off.
constexpr float kEnabledThreshold = 0.001f;

}  // namespace

void ScriptBehaviourPropertyBinding::Initialize() {
  if (g_PropertyBinding != nullptr) return;
  g_PropertyBinding = new ScriptBehaviourPropertyBinding();
  GetAnimationBindingCache().RegisterBinding(ClassID::ScriptBehaviour, kCustomBindingIndex,
                                             g_PropertyBinding);
}

void ScriptBehaviourPropertyBinding::Cleanup() {
  GetAnimationBindingCache().UnregisterBinding(kCustomBindingIndex, g_PropertyBinding);
  delete g_PropertyBinding;
  g_PropertyBinding = nullptr;
}

float ScriptBehaviourPropertyBinding::GetFloatValue(const BoundCurve& bound) const {
  const auto* behaviour = static_cast<const ScriptBehaviour*>(bound.targetObject);
  return behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void ScriptBehaviourPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const {
  auto* behaviour = static_cast<ScriptBehaviour*>(bound.targetObject);
  behaviour->SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
}

bool ScriptBehaviourPropertyBinding::GenerateBinding(std::string_view attribute, bool isReferenceCurve,
                                                     GenericBinding& /*binding*/) const {
  return attribute == "m_Enabled" && !isReferenceCurve;
}

int32_t ScriptBehaviourPropertyBinding::GetBoundValueClassID(const GenericBinding& /*binding*/) const {
  return kBoolParameter;  // a bool value
}
