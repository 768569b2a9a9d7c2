#pragma once

#include "Runtime/Objects/ObjectDefines.h"

// The common base of everything that lives in a scene or is named in one: game objects, components and
// named assets. It adds nothing to Object; it gives that part of the class tree one root.
class EditorExtension : public Object {
  ORVEX_CLASS(EditorExtension, Object)

 public:
  explicit EditorExtension(MemLabel label) : Object(label) {}
};
