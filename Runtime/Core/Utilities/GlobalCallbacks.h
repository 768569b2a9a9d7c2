#pragma once

// Six function slots that subsystems hook onto one engine event; an empty slot holds null.
struct CallbackArray6 {
  using Callback = void (*)();
  static constexpr int kSlotCount = 6;

  // Takes the first empty slot; a seventh function is dropped without a word.
  void Register(Callback callback);
  // Clears every slot that holds the function.
  void Unregister(Callback callback);
  // Calls the non-empty slots, slot 0 first.
  void Invoke() const;
  void Clear();

  Callback slots[kSlotCount] = {};
};

// The engine-wide event lists subsystems register with from their class start-up and leave in their class
// clean-up. Main thread only.
struct GlobalCallbacks {
  // After a level's objects were loaded and told "OnLevelWasLoaded".
  CallbackArray6 didLoadLevel;
  // Kept for the animation module; never run.
  CallbackArray6 animation;
  // After unused assets were destroyed, before the unload's final clean-up.
  CallbackArray6 didUnloadUnusedAssets;
  CallbackArray6 unused3;
  CallbackArray6 unused4;
  // Once, at the end of the engine's graphics start-up.
  CallbackArray6 initializedEngineGraphics;
  CallbackArray6 unused6;
  CallbackArray6 unused7;

  void Initialize();
};

GlobalCallbacks& GetGlobalCallbacks();
