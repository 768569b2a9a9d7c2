#pragma once

#include <cstdint>

// One frame of the player, in the fixed order every engine module relies on: time, background loading,
// input axes, delayed calls, the fixed-step loop (fixed updates, fixed-rate animation, physics), mouse
// events, navigation, Update with its coroutines and delayed calls, per-frame animation and networking,
// LateUpdate, audio, particles, cloth, skinning, plug-in messages, canvases, rendering, end-of-frame
// coroutines, present, end-of-frame input and cache maintenance. Modules never call the loop: they are called
// at their fixed points, through the managers the loop knows or the frame hooks they store when they
// register. The loop also holds the pause and focus state and the target frame rate. Main thread only.

// Where one frame's time went, in ticks of the platform's monotonic counter, summed over the frame and
// zeroed by every present (the platform layer reads it while presenting).
struct FrameTimingStats {
  uint64_t fixedBehaviourTicks = 0;
  uint64_t physicsTicks = 0;
  uint64_t behaviourTicks = 0;
  uint64_t delayedCallTicks = 0;
  uint64_t skinningTicks = 0;
  uint64_t animationTicks = 0;
  uint64_t renderTicks = 0;
  int32_t fixedStepCount = 0;
};

// One frame. A nested call is refused with an error and answers true; false only when the frame was
// skipped because the graphics device is lost.
bool PlayerLoop();
const FrameTimingStats& GetFrameTimingStats();
// Renders every camera and the overlays; with presentNow it also ends and presents the frame.
void PlayerRenderFrame(bool presentNow);
// Renders the on-screen cameras, the immediate-mode GUI and the screen-space overlays once (the frame's
// rendering, and each pass of a super-sized screenshot).
void PlayerRenderScreen();
// Takes a pending screenshot, presents the back buffer, then zeroes the frame's timing.
void PlayerPresentFrame();

enum PlayerPauseState : int { kPlayerRunning = 0, kPlayerPausedSilently = 1, kPlayerPaused = 2 };
// 2 pauses and sends "OnApplicationPause" true, 0 resumes and sends false, 1 pauses without a message; from
// 2 a request for 1 is ignored. The next frame after a change advances time by the nominal step only.
int SetPlayerPause(int state);
int GetPlayerPause();
// Stores the state without telling anyone (the shutdown keeps frames from running meanwhile).
void StorePlayerPause(int state);
// "OnApplicationFocus" to every active game object, for data built by engines that send it.
void SetPlayerFocus(bool focus);
// Application.runInBackground: stored in the player settings; turning it on resumes the player.
void SetRunInBackground(bool runInBackground);

// Application.targetFrameRate: -1 by default. The platform runs 30 frames per second for 0 or less, else
// at most 60.
int GetTargetFrameRate();
void SetTargetFrameRate(int frameRate);
// Increased at the end of every frame; the dynamic-font cache ages its glyphs by it.
int GetTextFrameCount();
