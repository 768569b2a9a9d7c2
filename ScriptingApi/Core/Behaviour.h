#pragma once

#include "ScriptingApi/Core/Component.h"

namespace OrvexEngine {

// A component that can be switched on and off; the update managers call it only while it is enabled and
// its game object is active in the hierarchy.
class Behaviour : public Component {
  ZEMRA_CLASS(Behaviour, Component)

 public:
  bool get_enabled();
  void set_enabled(bool value);
  bool get_isActiveAndEnabled();
};

}  // namespace OrvexEngine
