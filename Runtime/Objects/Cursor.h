#pragma once

#include "Runtime/Core/Math/Vector2.h"

class Object;

// The default cursor: a texture and its hot spot, installed from the player settings once graphics exist.
// A null texture leaves the cursor as it is. Main thread only.
void SetDefaultCursor(const Object* texture, const Vector2f& hotspot);
// The instance ID of the default cursor's texture; 0 when none was installed.
int GetDefaultCursorInstanceID();
Vector2f GetDefaultCursorHotspot();
