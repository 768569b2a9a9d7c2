#pragma once

#include <cstdint>

#include "Runtime/Objects/Component.h"

// The component that can be switched on and off and that takes part in the per-frame updates (scripts,
// cameras, lights, audio, navigation, UI...). A behaviour is registered with its update managers exactly
// while its game object is active in the hierarchy and its enabled flag is set; each subclass decides
// which managers it joins, through list nodes of its own (see BehaviourManager.h).
class Behaviour : public Orvex::Component {
  ORVEX_CLASS(Behaviour, Component)
  ORVEX_DECLARE_TRANSFER

 public:
  explicit Behaviour(MemLabel label) : Component(label) {}

  // Create and destroy the four update managers.
  static void InitializeClass();
  static void CleanupClass();

  // What the update managers call; nothing by default.
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}

  // The user's switch. A change joins or leaves the managers according to the game object's state.
  virtual void SetEnabled(bool enabled);
  bool GetEnabled() const { return m_Enabled != 0; }
  // Registered with the managers: enabled and active in the hierarchy.
  bool IsAddedToManager() const { return m_IsAddedToManager; }

  // Joins or leaves the managers so that the registration matches `active && enabled`.
  void UpdateEnabledState(bool active);
  // The component's awake, then the registration from the game object's state.
  void AwakeFromLoad(int awakeMode) override;
  // The game object became inactive: leave the managers; the enabled flag stays.
  void Deactivate(int operation) override;

 protected:
  // Each subclass joins and leaves its own managers here. They do nothing rather than being pure because
  // subclasses not written yet are stood in for by placeholders that must stay constructible.
  virtual void AddToManager() {}
  virtual void RemoveFromManager() {}

 private:
  bool IsGameObjectActive() const;

  // Serialized as one byte; any non-zero value means enabled.
  uint8_t m_Enabled = 1;
  bool m_IsAddedToManager = false;
};
