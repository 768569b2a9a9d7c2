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
