#pragma once

#include "Runtime/Objects/ObjectDefines.h"

// The engine's singleton services that live as objects: settings, input, time, tags, physics, audio,
// scripting, networking and the per-scene render, lightmap and navigation settings. Global managers are
// read once from the main data file and kept for the whole run; level managers belong to a scene and are
// replaced with it. Both are reached through the manager context (ManagerContext.h).
class GameManager : public Object {
  ORVEX_CLASS(GameManager, Object)

 public:
  explicit GameManager(MemLabel label) : Object(label) {}
  // Clears every manager-context slot that still holds this manager, so that a destroyed manager is
  // never reached through the context afterwards.
  ~GameManager() override;

  // Called on the networking managers (context slots 13 and 14) by the quit sequence and once per frame.
  virtual void NetworkOnApplicationQuit() {}
  virtual void NetworkUpdate() {}
};

// A manager that belongs to a scene: destroyed with it and created from code when a scene lacks it.
class LevelGameManager : public GameManager {
  ORVEX_CLASS(LevelGameManager, GameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  explicit LevelGameManager(MemLabel label) : GameManager(label) {}
  // Managers are named after their class.
  const char* GetName() const override { return GetClassName(); }
};

// A manager loaded once from the main data file and kept until shutdown.
class GlobalGameManager : public GameManager {
  ORVEX_CLASS(GlobalGameManager, GameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  explicit GlobalGameManager(MemLabel label) : GameManager(label) {}
  const char* GetName() const override { return GetClassName(); }
};

// The manager in a context slot, or null.
GameManager* GetManagerIfExists(int slot);
