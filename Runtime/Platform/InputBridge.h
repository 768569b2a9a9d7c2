#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Runtime/Platform/InputManagerInterface.h"

// Carries the platform's touches, motion readings and game controllers into the engine's input. Touches
// live in a table of 128 slots that the view's touch callbacks update between frames; once per frame the
// table is settled and copied into a snapshot, which every touch query reads. Everything but the
// acceleration events runs on the main thread.

enum TouchPhase : int32_t {
  kTouchBegan = 0,
  kTouchMoved = 1,
  kTouchStationary = 2,
  kTouchEnded = 3,
  kTouchCancelled = 4,
};

// The script-facing touch record.
struct Touch {
  int32_t fingerId = 0;
  InputVector2 position;     // pixels, origin bottom left
  InputVector2 rawPosition;  // points in the measuring view, as the platform reports them
  InputVector2 deltaPosition;
  float deltaTime = 0.0f;
  int32_t tapCount = 0;
  int32_t phase = kTouchCancelled;
};

// One touch as the platform reports it to a view's touch callback.
struct PlatformTouch {
  uintptr_t identity = 0;  // the platform's touch object: non-zero, the same while the finger is down
  const void* view = nullptr;
  int32_t phase = kTouchBegan;
  InputVector2 location;  // current and previous location in the touch's own view, in points
  InputVector2 previousLocation;
  InputVector2 locationInGameView;  // the same in the game view's coordinates
  InputVector2 previousLocationInGameView;
  float viewWidth = 0.0f;  // the touch's own view's bounds, in points
  float viewHeight = 0.0f;
  double timestamp = 0.0;
  int32_t tapCount = 0;
};

inline constexpr int kMaxTouches = 128;
inline constexpr int kMaxAccelerationEventsPerFrame = 120;

// The view's touch callbacks: the changed touches and the identities of all the event's touches.
void PlatformTouchesBegan(std::span<const PlatformTouch> changed, std::span<const uintptr_t> all);
void PlatformTouchesMoved(std::span<const PlatformTouch> changed, std::span<const uintptr_t> all);
void PlatformTouchesEnded(std::span<const PlatformTouch> changed, std::span<const uintptr_t> all);
void PlatformTouchesCancelled(std::span<const PlatformTouch> changed, std::span<const uintptr_t> all);
void ProcessTouchEvents(std::span<const PlatformTouch> changed, std::span<const uintptr_t> all);

// Once per frame before the player loop: settles the table, takes the snapshot, advances the frame counter,
// then emulates the mouse and polls the game controllers.
void UpdateTouchesForFrame();
void ResetTouches();

// Queries of the frame's snapshot.
uint32_t GetTouchCount();
bool GetTouchAt(int32_t index, Touch* touch);
// Touches down: neither ended nor cancelled.
uint32_t GetActiveTouchCount();
bool IsMultiTouchEnabled();

// Mode 1: touches on the view are located in the game view; mode 0: they are ignored; other modes: neither.
void PlatformSetTouchViewMode(const void* view, int32_t mode);
void PlatformForgetTouchView(const void* view);

// Motion. Acceleration events arrive on the motion thread; at most 120 are kept per frame.
struct AccelerationEvent {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float deltaTime = 0.0f;
};
void PlatformAddAccelerationEvent(float x, float y, float z, double timestamp);
void ClearAccelerationEvents();
std::vector<AccelerationEvent> GetAccelerationEvents();
void PlatformSetRotationRate(float x, float y, float z);
void PlatformSetUnbiasedRotationRate(float x, float y, float z);
void PlatformSetGravity(float x, float y, float z);
void PlatformSetUserAcceleration(float x, float y, float z);
void PlatformSetAttitude(float x, float y, float z, float w);
// The player setting accelerometerFrequency (per second); until player settings exist, the engine's
// default of 60.
int32_t PlatformAccelerometerFrequency();
void SetAccelerometerFrequency(int32_t frequency);

// Game controllers.
void PlatformSetJoystickAxis(int32_t joystick, int32_t axis, float value);
void PlatformSetKeyState(int32_t key, bool pressed);
int32_t PlatformKeyCodeForName(const char* name);
void GetJoystickNames(std::vector<std::string>& names);

// Lifecycle: at graphics start-up the frame counter becomes 1 and touches and acceleration events are
// cleared; at shutdown the same without the counter.
void ResetInputForGraphics();
void ShutdownInput();
