#pragma once

// Engine-wide notification lists that rendering and other subsystems fill at start-up: the player calls
// every callback of a list at its moment (after a level loaded, after the level was unloaded, once graphics
// are ready). Seven lists of six slots; an empty slot is skipped. Main thread only.
struct GlobalCallbacks {
  enum List : int {
    kDidLoadLevel = 0,
    kDidUnloadLevel = 2,
    kInitializedEngineGraphics = 5,
  };
  static constexpr int kListCount = 7;
  static constexpr int kSlotCount = 6;
  using Callback = void (*)();

  // False when the list is full.
  bool Register(int list, Callback callback);
  void Unregister(int list, Callback callback);
  void Invoke(int list) const;

  Callback slots[kListCount][kSlotCount] = {};
};

GlobalCallbacks& GetGlobalCallbacks();
