#pragma once

namespace OrvexEngine {
class AnimationCurve;
class Gradient;
}  // namespace OrvexEngine

// The native side of OrvexEngine.Gradient and of the curve handle OrvexEngine.AnimationCurve: each managed
// object owns one native value from its constructor to its finalizer.
namespace GradientBindings {
// A native gradient of the default keys (two opaque white keys in each list).
void Init(OrvexEngine::Gradient* self);
void Cleanup(OrvexEngine::Gradient* self);
// A native curve without keys.
void InitCurve(OrvexEngine::AnimationCurve* self);
void CleanupCurve(OrvexEngine::AnimationCurve* self);
}  // namespace GradientBindings
