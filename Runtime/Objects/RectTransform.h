#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/Transform.h"

namespace UI {

// STAND-IN for the engine UI system's rectangle transform: the class with its ID and base, and the three
// layout operations the transform and the game object call, which do nothing until the UI system exists.
class RectTransform : public Transform {
  ORVEX_CLASS(RectTransform, Transform)

 public:
  RectTransform(MemLabel label, ObjectCreationMode mode) : Transform(label, mode) {}

  // The UI system's class hooks.
  static void InitializeClass() {}
  static void CleanupClass() {}

  // Records the rectangle (x, y, width, height) and the world position before a change of parent.
  void SaveLayoutForReparent(Vector3f& worldPosition, Vector4f& rect);
  // Keeps the recorded size and world position after a change of parent that keeps world values.
  void RestoreLayoutAfterReparent(const Vector3f& worldPosition, const Vector4f& rect);
  void SetAnchoredPosition(const Vector2f& position);
};

}  // namespace UI
