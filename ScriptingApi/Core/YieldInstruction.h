#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"

namespace OrvexEngine {

// The base of what a coroutine yields in order to wait; the engine's scheduler recognises the kinds by class.
class YieldInstruction : public zemra::Object {
  ZEMRA_CLASS(YieldInstruction, zemra::Object)
};

// The handle of a running coroutine, as the coroutine starters return it. The engine keeps its record here.
class Coroutine : public YieldInstruction {
  ZEMRA_CLASS(Coroutine, YieldInstruction)

 public:
  Coroutine() = default;
  // The finalizer: the engine lets go of the record (now if it has finished, else at its end).
  ~Coroutine() override;

 private:
  intptr_t m_Ptr = 0;
};

// Resumes the coroutine once the scaled game time has advanced by that many seconds.
class WaitForSeconds : public YieldInstruction {
  ZEMRA_CLASS(WaitForSeconds, YieldInstruction)

 public:
  explicit WaitForSeconds(float seconds) : m_Seconds(seconds) {}

 private:
  float m_Seconds;
};

// Resumes the coroutine after the next fixed step.
class WaitForFixedUpdate : public YieldInstruction {
  ZEMRA_CLASS(WaitForFixedUpdate, YieldInstruction)
};

// Resumes the coroutine at the end of the frame, once it is rendered.
class WaitForEndOfFrame : public YieldInstruction {
  ZEMRA_CLASS(WaitForEndOfFrame, YieldInstruction)
};

}  // namespace OrvexEngine
