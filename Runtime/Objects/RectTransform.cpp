#include "Runtime/Objects/RectTransform.h"

namespace UI {

void RectTransform::SaveLayoutForReparent(Vector3f& /*worldPosition*/, Vector4f& /*rect*/) {}

void RectTransform::RestoreLayoutAfterReparent(const Vector3f& /*worldPosition*/, const Vector4f& /*rect*/) {}

void RectTransform::SetAnchoredPosition(const Vector2f& /*position*/) {}

}  // namespace UI
