#include "ScriptingApi/Core/Gradient.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<void(Gradient*)> s_GradientInit("OrvexEngine.Gradient::Init()");
zemra::InternalCallSite<void(Gradient*)> s_GradientCleanup("OrvexEngine.Gradient::Cleanup()");
zemra::InternalCallSite<void(AnimationCurve*)> s_CurveInit("OrvexEngine.AnimationCurve::Init()");
zemra::InternalCallSite<void(AnimationCurve*)> s_CurveCleanup("OrvexEngine.AnimationCurve::Cleanup()");
}  // namespace

zemra::Ref<Gradient> Gradient::Create() {
  auto gradient = zemra::MakeRef<Gradient>();
  gradient->Construct();
  return gradient;
}

// A finalizer never throws: a failing clean-up leaks the native gradient rather than end the process.
Gradient::~Gradient() {
  if (m_Ptr.value == 0) return;
  try {
    s_GradientCleanup(this);
  } catch (...) {  // NOLINT(bugprone-empty-catch): nothing is left to recover in a finalizer
  }
}

void Gradient::Construct() {
  s_GradientInit(this);
}

zemra::Ref<AnimationCurve> AnimationCurve::Create() {
  auto curve = zemra::MakeRef<AnimationCurve>();
  curve->Construct();
  return curve;
}

AnimationCurve::~AnimationCurve() {
  if (m_Ptr.value == 0) return;
  try {
    s_CurveCleanup(this);
  } catch (...) {  // NOLINT(bugprone-empty-catch): nothing is left to recover in a finalizer
  }
}

void AnimationCurve::Construct() {
  s_CurveInit(this);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::GradientColorKey, "OrvexEngine", "GradientColorKey") {
  ZEMRA_FIELD(color);
  ZEMRA_FIELD(time);
}
ZEMRA_REFLECT_VALUE(OrvexEngine::GradientAlphaKey, "OrvexEngine", "GradientAlphaKey") {
  ZEMRA_FIELD(alpha);
  ZEMRA_FIELD(time);
}
ZEMRA_REFLECT(OrvexEngine::Gradient, "OrvexEngine", "Gradient") {
  ZEMRA_FIELD(m_Ptr, zemra::kFieldPrivate);
  r.Method(".ctor", &OrvexEngine::Gradient::Construct);
}
ZEMRA_REFLECT(OrvexEngine::AnimationCurve, "OrvexEngine", "AnimationCurve") {
  ZEMRA_FIELD(m_Ptr, zemra::kFieldPrivate);
  r.Method(".ctor", &OrvexEngine::AnimationCurve::Construct);
}
