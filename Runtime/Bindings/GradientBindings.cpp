#include "Runtime/Bindings/GradientBindings.h"

#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptingApi/Core/Gradient.h"

namespace GradientBindings {

namespace {
template <class Native>
Native* NativeAt(intptr_t address) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle's field holds the native value's address
  return reinterpret_cast<Native*>(address);
}
}  // namespace

// A second Init replaces the native gradient; the first is freed, not leaked.
void Init(OrvexEngine::Gradient* self) {
  if (self == nullptr) Scripting::RaiseNullExceptionObject("GetRef");
  Cleanup(self);
  self->SetNativeGradient(reinterpret_cast<intptr_t>(new ::Gradient()));
}

void Cleanup(OrvexEngine::Gradient* self) {
  if (self == nullptr) return;
  delete NativeAt<::Gradient>(self->GetNativeGradient());
  self->SetNativeGradient(0);
}

void InitCurve(OrvexEngine::AnimationCurve* self) {
  if (self == nullptr) Scripting::RaiseNullExceptionObject("GetRef");
  CleanupCurve(self);
  self->SetNativeCurve(reinterpret_cast<intptr_t>(new ::AnimationCurve()));
}

void CleanupCurve(OrvexEngine::AnimationCurve* self) {
  if (self == nullptr) return;
  delete NativeAt<::AnimationCurve>(self->GetNativeCurve());
  self->SetNativeCurve(0);
}

}  // namespace GradientBindings
