#include "Runtime/Platform/InputBridge.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Platform/MouseEmulation.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/ShellServices.h"

namespace {

struct TouchSlot {
  Touch touch;
  uintptr_t nativeTouch = 0;  // 0: the slot is free
  uint32_t frameStamp = 0;
  float lastEventTime = 0.0f;
  int32_t pendingPhase = 0;
};

bool IsFinished(int32_t phase) {
  return phase == kTouchEnded || phase == kTouchCancelled;
}

struct TouchState {
  TouchState() {
    for (int i = 0; i < kMaxTouches; ++i)
      live[i].touch.fingerId = i;
  }

  TouchSlot live[kMaxTouches];
  int count = 0;
  TouchSlot snapshot[kMaxTouches];
  int snapshotCount = 0;
  std::set<const void*> ignoredViews;
  std::set<const void*> gameViewMeasuredViews;
};

TouchState& Touches() {
  static TouchState state;
  return state;
}

// Read by the motion thread without a lock, as the frame stamp of its events.
std::atomic<uint32_t> g_FrameCounter{0};

struct MotionVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct MotionQuaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
};

struct MotionState {
  Mutex mutex;
  std::vector<AccelerationEvent> events;
  uint32_t eventsFrame = 0;
  MotionVector lastAcceleration;
  double lastEventTimestamp = -1.0;
  MotionVector rotationRate;
  MotionVector unbiasedRotationRate;
  MotionVector gravity;
  MotionVector userAcceleration;
  MotionQuaternion attitude;
  std::atomic<int32_t> accelerometerFrequency{60};
};

MotionState& Motion() {
  static MotionState state;
  return state;
}

InputVector2 ViewPointToScreen(InputVector2 point, float boundsWidth, float boundsHeight) {
  const ScreenManager* screen = GetScreenManagerPtr();
  const float screenWidth = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
  const float screenHeight = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
  // A view without size yet maps nothing; no division by zero.
  if (boundsWidth <= 0.0f || boundsHeight <= 0.0f) return {};
  return {point.x / boundsWidth * screenWidth, (1.0f - point.y / boundsHeight) * screenHeight};
}

void ShrinkCount(TouchState& state) {
  int count = state.count;
  while (count > 0 && state.live[count - 1].nativeTouch == 0)
    --count;
  state.count = count;
}

void ReleaseFinishedSlots(TouchState& state, uint32_t frame) {
  for (int i = 0; i < state.count; ++i) {
    TouchSlot& slot = state.live[i];
    if (slot.frameStamp < frame && IsFinished(slot.touch.phase)) slot.nativeTouch = 0;
  }
  ShrinkCount(state);
}

TouchSlot* FindOrClaimSlot(TouchState& state, const PlatformTouch& touch, uint32_t frame) {
  for (int i = 0; i < state.count; ++i) {
    TouchSlot& slot = state.live[i];
    if (slot.nativeTouch != touch.identity || IsFinished(slot.pendingPhase)) continue;
    if (slot.frameStamp < frame || !IsFinished(slot.touch.phase)) return &slot;
  }
  for (int i = 0; i < kMaxTouches; ++i) {
    TouchSlot& slot = state.live[i];
    if (slot.nativeTouch != 0) continue;
    slot.nativeTouch = touch.identity;
    state.count = std::max(state.count, i + 1);
    return &slot;
  }
  return nullptr;
}

void ApplyPhase(TouchSlot& slot, const PlatformTouch& touch, uint32_t frame) {
  Touch& record = slot.touch;
  if (touch.phase == kTouchBegan) {
    slot.lastEventTime = static_cast<float>(touch.timestamp);
    record.deltaPosition = {};
    record.deltaTime = 0.0f;
    record.tapCount = 0;
    record.phase = kTouchBegan;
    slot.pendingPhase = 0;
  } else if (slot.frameStamp < frame) {
    record.deltaPosition = {};
    record.deltaTime = 0.0f;
    record.tapCount = 0;
    record.phase = touch.phase;
    slot.pendingPhase = 0;
  } else if (touch.phase == kTouchMoved) {
    if (record.phase == kTouchStationary) record.phase = kTouchMoved;
  } else if (IsFinished(touch.phase)) {
    if (record.phase == kTouchBegan)
      slot.pendingPhase = touch.phase;
    else
      record.phase = touch.phase;
  }
}

void ApplyLocation(TouchSlot& slot, const PlatformTouch& touch, bool inGameView, uint32_t frame) {
  InputVector2 location = touch.location;
  InputVector2 previous = touch.previousLocation;
  float width = touch.viewWidth;
  float height = touch.viewHeight;
  if (inGameView) {
    const ShellSize bounds = GetGameViewShell().Bounds();
    location = touch.locationInGameView;
    previous = touch.previousLocationInGameView;
    width = bounds.width;
    height = bounds.height;
  }
  Touch& record = slot.touch;
  record.position = ViewPointToScreen(location, width, height);
  record.rawPosition = location;
  const InputVector2 previousOnScreen = ViewPointToScreen(previous, width, height);
  record.deltaPosition.x += record.position.x - previousOnScreen.x;
  record.deltaPosition.y += record.position.y - previousOnScreen.y;
  record.tapCount = touch.tapCount;
  record.deltaTime +=
      static_cast<float>(std::max(0.0, touch.timestamp - static_cast<double>(slot.lastEventTime)));
  slot.frameStamp = frame;
  slot.lastEventTime = static_cast<float>(std::max(0.0, touch.timestamp));
}

void CancelStaleTouches(TouchState& state, std::span<const uintptr_t> all) {
  for (int i = 0; i < state.count; ++i) {
    TouchSlot& slot = state.live[i];
    if (slot.nativeTouch == 0 || IsFinished(slot.touch.phase) || IsFinished(slot.pendingPhase)) continue;
    if (std::find(all.begin(), all.end(), slot.nativeTouch) != all.end()) continue;
    slot.touch.phase = kTouchCancelled;
    ErrorString("Stale touch detected!");
  }
}

// The snapshot slots that the current frame's queries see, in slot order.
template <class Visit>
void ForEachFrameTouch(Visit&& visit) {
  const TouchState& state = Touches();
  const uint32_t frame = g_FrameCounter.load(std::memory_order_relaxed) - 1;
  for (int i = 0; i < state.snapshotCount; ++i) {
    const TouchSlot& slot = state.snapshot[i];
    if (slot.frameStamp == frame && slot.nativeTouch != 0 && !visit(slot)) return;
  }
}

}  // namespace

void ProcessTouchEvents(std::span<const PlatformTouch> changed, std::span<const uintptr_t> all) {
  TouchState& state = Touches();
  const uint32_t frame = g_FrameCounter.load(std::memory_order_relaxed);
  ReleaseFinishedSlots(state, frame);
  for (const PlatformTouch& touch : changed) {
    if (state.ignoredViews.count(touch.view) != 0) continue;
    TouchSlot* slot = FindOrClaimSlot(state, touch, frame);
    if (slot == nullptr) continue;
    ApplyPhase(*slot, touch, frame);
    ApplyLocation(*slot, touch, state.gameViewMeasuredViews.count(touch.view) != 0, frame);
  }
  CancelStaleTouches(state, all);
}

void PlatformTouchesBegan(std::span<const PlatformTouch> changed, std::span<const uintptr_t> all) {
  ProcessTouchEvents(changed, all);
}
void PlatformTouchesMoved(std::span<const PlatformTouch> changed, std::span<const uintptr_t> all) {
  ProcessTouchEvents(changed, all);
}
void PlatformTouchesEnded(std::span<const PlatformTouch> changed, std::span<const uintptr_t> all) {
  ProcessTouchEvents(changed, all);
}
void PlatformTouchesCancelled(std::span<const PlatformTouch> changed, std::span<const uintptr_t> all) {
  ProcessTouchEvents(changed, all);
}

void UpdateTouchesForFrame() {
  TouchState& state = Touches();
  const uint32_t frame = g_FrameCounter.load(std::memory_order_relaxed);
  for (int i = 0; i < state.count; ++i) {
    TouchSlot& slot = state.live[i];
    if (slot.frameStamp >= frame || slot.nativeTouch == 0 || IsFinished(slot.touch.phase)) continue;
    if (IsFinished(slot.pendingPhase)) {
      slot.touch.phase = slot.pendingPhase;
      slot.pendingPhase = 0;
    } else {
      slot.touch.phase = kTouchStationary;
    }
    slot.touch.deltaPosition = {};
    slot.frameStamp = frame;
  }
  std::copy(state.live, state.live + state.count, state.snapshot);
  state.snapshotCount = state.count;
  g_FrameCounter.store(frame + 1, std::memory_order_relaxed);
  UpdateMouseEmulation();
  GetControllerShell().PollControllers();
}

void ResetTouches() {
  TouchState& state = Touches();
  state.count = 0;
  state.snapshotCount = 0;
  for (int i = 0; i < kMaxTouches; ++i) {
    TouchSlot& slot = state.live[i];
    slot.touch.fingerId = i;
    slot.nativeTouch = 0;
    slot.frameStamp = 0;
    slot.touch.phase = kTouchCancelled;
    slot.pendingPhase = 0;
  }
}

uint32_t GetTouchCount() {
  uint32_t count = 0;
  ForEachFrameTouch([&](const TouchSlot&) {
    ++count;
    return true;
  });
  return count;
}

bool GetTouchAt(int32_t index, Touch* touch) {
  bool found = false;
  ForEachFrameTouch([&](const TouchSlot& slot) {
    if (index-- != 0) return true;
    *touch = slot.touch;
    found = true;
    return false;
  });
  return found;
}

uint32_t GetActiveTouchCount() {
  const TouchState& state = Touches();
  uint32_t count = 0;
  for (int i = 0; i < state.snapshotCount; ++i) {
    const TouchSlot& slot = state.snapshot[i];
    if (slot.nativeTouch != 0 && !IsFinished(slot.touch.phase)) ++count;
  }
  return count;
}

bool IsMultiTouchEnabled() {
  return GetGameViewShell().MultipleTouchEnabled();
}

void PlatformSetTouchViewMode(const void* view, int32_t mode) {
  PlatformForgetTouchView(view);
  if (mode == 1) Touches().gameViewMeasuredViews.insert(view);
  if (mode == 0) Touches().ignoredViews.insert(view);
}

void PlatformForgetTouchView(const void* view) {
  Touches().gameViewMeasuredViews.erase(view);
  Touches().ignoredViews.erase(view);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the reading, then when it was taken
void PlatformAddAccelerationEvent(float x, float y, float z, double timestamp) {
  MotionState& motion = Motion();
  Mutex::AutoLock lock(motion.mutex);
  const uint32_t frame = g_FrameCounter.load(std::memory_order_relaxed);
  if (motion.eventsFrame != frame) {
    motion.events.clear();
    motion.lastAcceleration = {};
  }
  const float deltaTime =
      motion.lastEventTimestamp > 0.0 ? static_cast<float>(timestamp - motion.lastEventTimestamp) : 0.0f;
  if (motion.events.size() < kMaxAccelerationEventsPerFrame) motion.events.push_back({x, y, z, deltaTime});
  motion.lastAcceleration = {x, y, z};
  motion.lastEventTimestamp = timestamp;
  motion.eventsFrame = frame;
}

void ClearAccelerationEvents() {
  MotionState& motion = Motion();
  Mutex::AutoLock lock(motion.mutex);
  motion.events.clear();
  motion.lastAcceleration = {};
}

std::vector<AccelerationEvent> GetAccelerationEvents() {
  MotionState& motion = Motion();
  Mutex::AutoLock lock(motion.mutex);
  return motion.events;
}

void PlatformSetRotationRate(float x, float y, float z) {
  Motion().rotationRate = {x, y, z};
}
void PlatformSetUnbiasedRotationRate(float x, float y, float z) {
  Motion().unbiasedRotationRate = {x, y, z};
}
void PlatformSetGravity(float x, float y, float z) {
  Motion().gravity = {x, y, z};
}
void PlatformSetUserAcceleration(float x, float y, float z) {
  Motion().userAcceleration = {x, y, z};
}
void PlatformSetAttitude(float x, float y, float z, float w) {
  Motion().attitude = {x, y, z, w};
}

int32_t PlatformAccelerometerFrequency() {
  return Motion().accelerometerFrequency.load(std::memory_order_relaxed);
}
void SetAccelerometerFrequency(int32_t frequency) {
  Motion().accelerometerFrequency.store(frequency, std::memory_order_relaxed);
}

void PlatformSetJoystickAxis(int32_t joystick, int32_t axis, float value) {
  GetInputManagerInterface().SetJoystickPosition(joystick, axis, value);
}

void PlatformSetKeyState(int32_t key, bool pressed) {
  GetInputManagerInterface().SetKeyState(key, pressed);
}

int32_t PlatformKeyCodeForName(const char* name) {
  return name == nullptr ? 0 : GetInputManagerInterface().GetKeyCodeByName(name);
}

void GetJoystickNames(std::vector<std::string>& names) {
  names.clear();
  const ControllerShell& controllers = GetControllerShell();
  const int count = controllers.ControllerCount();
  for (int i = 0; i < count; ++i) {
    char buffer[128] = {};
    controllers.ControllerName(i, buffer, sizeof(buffer) - 1);
    names.emplace_back(buffer, strnlen(buffer, sizeof(buffer)));
  }
}

void ResetInputForGraphics() {
  g_FrameCounter.store(1, std::memory_order_relaxed);
  ResetTouches();
  ClearAccelerationEvents();
}

void ShutdownInput() {
  ResetTouches();
  ClearAccelerationEvents();
}
