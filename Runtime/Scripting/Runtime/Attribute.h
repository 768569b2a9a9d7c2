#pragma once

#include "Runtime/Scripting/Runtime/Object.h"

namespace zemra {

// System.Attribute: the base of custom attributes. Reflect lists attach attribute objects to classes,
// fields and methods (ClassBuilder::Attribute); queries test for them by class.
class Attribute : public Object {
  ZEMRA_CLASS(Attribute, Object)
};

}  // namespace zemra
