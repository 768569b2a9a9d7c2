#pragma once

#include "Runtime/Animation/AnimationBindingCache.h"

// Lets animation curves drive a script behaviour's enabled state: the one property of class 114 the
// animation system binds, "m_Enabled" as a float curve (non-zero enables).
class ScriptBehaviourPropertyBinding final : public IAnimationBinding {
 public:
  static constexpr int32_t kCustomBindingIndex = 24;

  // Registers the binding with the animation binding cache at class start-up; Cleanup takes it back.
  static void Initialize();
  static void Cleanup();

  float GetFloatValue(const BoundCurve& bound) const override;
  void SetFloatValue(const BoundCurve& bound, float value) const override;
  void SetPPtrValue(const BoundCurve& /*bound*/, int32_t /*instanceID*/) const override {}
  int32_t GetPPtrValue(const BoundCurve& /*bound*/) const override { return 0; }
  bool GenerateBinding(std::string_view attribute, bool isReferenceCurve,
                       GenericBinding& binding) const override;
  int32_t GetBoundValueClassID(const GenericBinding& binding) const override;
  const char* GetBindingName(const GenericBinding& /*binding*/) const override { return ""; }
  const char* GetAttributeName(const GenericBinding& /*binding*/) const override { return ""; }
};
