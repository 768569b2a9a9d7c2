#pragma once

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"

namespace OrvexEngine {

// The base of what a coroutine yields in order to wait; the engine's scheduler recognises the kinds by class.
class YieldInstruction : public zemra::Object {
  ZEMRA_CLASS(YieldInstruction, zemra::Object)
};

// The handle of a running coroutine, as the coroutine starters return it.
class Coroutine : public YieldInstruction {
  ZEMRA_CLASS(Coroutine, YieldInstruction)
};

}  // namespace OrvexEngine
