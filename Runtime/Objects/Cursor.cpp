#include "Runtime/Objects/Cursor.h"

#include "Runtime/Objects/Object.h"

namespace {

int g_CursorTexture = 0;
Vector2f g_CursorHotspot{0.0f, 0.0f};

}  // namespace

void SetDefaultCursor(const Object* texture, const Vector2f& hotspot) {
  if (texture == nullptr) return;
  g_CursorTexture = texture->GetInstanceID();
  g_CursorHotspot = hotspot;
}

int GetDefaultCursorInstanceID() {
  return g_CursorTexture;
}

Vector2f GetDefaultCursorHotspot() {
  return g_CursorHotspot;
}
