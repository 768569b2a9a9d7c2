#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"
#include "ScriptingApi/Math/Color.h"

// The managed handles of an engine colour gradient and its keys. The engine evaluates and edits gradients;
// the managed side only makes and frees the native one.
namespace OrvexEngine {

struct GradientColorKey {
  Color color;
  float time = 0.0f;
};

struct GradientAlphaKey {
  float alpha = 0.0f;
  float time = 0.0f;
};

class Gradient : public zemra::Object {
  ZEMRA_CLASS(Gradient, zemra::Object)

 public:
  // A gradient as scripts construct one: with its native gradient of default keys.
  static zemra::Ref<Gradient> Create();
  // The finalizer frees the native gradient.
  ~Gradient() override;

  // The managed constructor: makes the native gradient.
  void Construct();
  intptr_t GetNativeGradient() const { return m_Ptr.value; }
  void SetNativeGradient(intptr_t gradient) { m_Ptr.value = gradient; }

 private:
  zemra::IntPtr m_Ptr;
};

// Until the curve API comes, the handle of an engine curve: made and freed with its native curve, and
// serialized in script fields.
class AnimationCurve : public zemra::Object {
  ZEMRA_CLASS(AnimationCurve, zemra::Object)

 public:
  static zemra::Ref<AnimationCurve> Create();
  ~AnimationCurve() override;

  void Construct();
  intptr_t GetNativeCurve() const { return m_Ptr.value; }
  void SetNativeCurve(intptr_t curve) { m_Ptr.value = curve; }

 private:
  zemra::IntPtr m_Ptr;
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::GradientColorKey);
ZEMRA_VALUE_TYPE(OrvexEngine::GradientAlphaKey);
