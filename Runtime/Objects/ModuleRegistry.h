#pragma once

// The engine's modules (navigation, animation, physics, terrain, 2D physics, audio, UI) register their
// classes and internal calls through a small fixed table of callbacks.
struct ModuleRegistration {
  void (*registerClasses)();
  void (*registerInternalCalls)();
};

// Stores the entry at the current count and returns the new count; a full table keeps its entries and
// reports.
int RegisterModule(const ModuleRegistration& entry);
// Enters the seven modules on first use, then runs each module's class callback in table order.
void RegisterModuleClasses();
// Enters the seven modules on first use, then runs each module's internal-call callback in table order.
void RegisterModuleInternalCalls();

// The points in the frame where modules join the player loop: one hook per slot, null until a module
// stores its hook when it registers. The loop calls each non-null slot at its fixed place, so a module never
// calls into the loop. Slot 12 is filled but not called by the loop; slot 20 is called but never filled.
struct ModuleFrameHooks {
  enum Slot : int {
    kAnimatorFixedSecondPass = 0,
    kAnimatorFrameSecondPass = 1,
    kAnimatorFrameFirstPass = 2,
    kAnimatorFixedFirstPass = 3,
    kPhysicsFixedStep = 4,
    kPhysicsAfterFixedSteps = 5,
    kPhysicsFrozenStep = 6,
    kPhysicsBeforeRendering = 7,
    kPhysicsBeforeFirstFixedStep = 8,
    kPhysics2DAfterFixedSteps = 9,
    kPhysics2DFixedStep = 10,
    kNavigationUpdate = 11,
    kLegacyAnimationUpdateUnused = 12,
    kLegacyAnimationUpdate = 13,
    kCanvasWorldSpaceUpdate = 14,
    kCanvasCameraSpaceUpdate = 15,
    kCanvasDrawOverlays = 16,
    kCanvasFrameStart = 17,
    kCanvasRebuildDirty = 18,
    kCanvasSendWillRender = 19,
    kReserved = 20,
  };
  static constexpr int kSlotCount = 21;
  using Hook = void (*)();

  void Call(Slot slot) const {
    if (hooks[slot] != nullptr) hooks[slot]();
  }

  Hook hooks[kSlotCount] = {};
};

ModuleFrameHooks& GetModuleFrameHooks();
