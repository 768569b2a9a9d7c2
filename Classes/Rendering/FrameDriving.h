#pragma once

#include <cstdint>

// How the shell picks its rendering API at launch and paces its frames.

// One row of the API choice: taken when enabled, allowed by the player settings and its initialiser succeeds.
struct RenderingApiCandidate {
  int32_t api;
  bool enabled;
  bool (*initialize)(int32_t argument);
  int32_t argument;
};

// The first candidate taken, in order; 0 when none is. Later candidates are not tried.
int32_t ChooseRenderingApi(const RenderingApiCandidate* candidates, int count);
// The shell's table: Metal (from system 8.0; never available here), OpenGL ES 3 (from 7.0), OpenGL ES 2.
// The choice becomes the selected API and its context the main one. Fails an assertion when called twice.
int32_t SelectRenderingApi();
// Metal's initialiser: no Metal kit on this platform.
bool TryInitMetal(int32_t unused);

// Display-link ticks per frame at creation, from the engine's display rate as PlatformTargetFrameRate answers
// it (1..60; an interval below 1 fails an assertion).
int DisplayLinkIntervalAtCreation(int targetFrameRate);
// The same when the game changes its target rate: 0 or less stands for 60, and the interval is at least 1.
int DisplayLinkIntervalForRate(int framesPerSecond);

// A tick of the display link: a frame runs only when none is running, so ticks during a frame are dropped
// rather than queued.
class DisplayLinkGate {
 public:
  // False while paused (a frame is running).
  bool TryBeginFrame();
  void EndFrame() { m_Paused = false; }

 private:
  bool m_Paused = false;
};
