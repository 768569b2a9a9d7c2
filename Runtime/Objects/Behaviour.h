#pragma once

#include "Runtime/Objects/Component.h"

// STAND-IN for the behaviour class until the update managers exist: the component that can be switched
// on and off, with only its enabled flag (as queries read it) and the class hooks its row names. Joining
// and leaving the update managers comes with them.
class Behaviour : public Orvex::Component {
  ORVEX_CLASS(Behaviour, Component)

 public:
  explicit Behaviour(MemLabel label) : Component(label) {}

  // The update managers are created and destroyed here once they exist.
  static void InitializeClass() {}
  static void CleanupClass() {}

  bool GetEnabled() const { return m_Enabled; }
  void SetEnabled(bool enabled) { m_Enabled = enabled; }

 private:
  bool m_Enabled = true;
};
ORVEX_CLASS_TYPE(Behaviour)
