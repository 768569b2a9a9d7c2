#pragma once

#include "ScriptingApi/Core/Transform.h"

namespace OrvexEngine {

// The transform of UI elements. Its own members come with the UI system; the class exists here because
// Transform.set_parent treats it differently.
class RectTransform : public Transform {
  ZEMRA_CLASS(RectTransform, Transform)
};

}  // namespace OrvexEngine
