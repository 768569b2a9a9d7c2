#pragma once

#include <cstdint>

// Our stand-in for the display link: paces the shell's frames. In real time it sleeps until the next tick
// of the requested rate on the monotonic clock, never bunching frames to catch up after a slow one. With a
// fixed step (headless runs) it does not sleep: each tick advances the engine's manual clock by the step,
// so every frame lasts exactly that long and a run is the same on any machine.
class FrameTimer {
 public:
  // step 0: real time. A fixed step puts the engine on the manual clock, starting at 0.
  explicit FrameTimer(double fixedStep);

  // Returns when the next frame is due at the given rate (frames per second).
  void WaitForNextFrame(int framesPerSecond);
  uint64_t GetFrameCount() const { return m_Frames; }

 private:
  double m_FixedStep;
  double m_NextFrameSeconds = -1.0;  // on the monotonic clock; below 0 before the first frame
  uint64_t m_Frames = 0;
};
