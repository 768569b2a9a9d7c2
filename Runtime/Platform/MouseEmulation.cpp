#include "Runtime/Platform/MouseEmulation.h"

#include <algorithm>
#include <limits>

#include "Runtime/Platform/InputBridge.h"
#include "Runtime/Platform/InputManagerInterface.h"
#include "Runtime/Platform/ScreenManager.h"

namespace {

constexpr int kEmulatedButtons = 3;
constexpr int kButtonsWithEvents = 2;

struct MouseEmulationState {
  uint32_t previousActiveTouchCount = 0;
  InputVector2 lastMousePosition;
  bool buttonDown[kButtonsWithEvents] = {};
};

MouseEmulationState& Emulation() {
  static MouseEmulationState state;
  return state;
}

float ScreenHeight() {
  const ScreenManager* screen = GetScreenManagerPtr();
  return screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
}

// The largest tap count of the fingers down, at least 1.
int ClickCount() {
  int clicks = 1;
  const uint32_t active = GetActiveTouchCount();
  Touch touch;
  for (uint32_t i = 0; i < active; ++i) {
    if (GetTouchAt(static_cast<int32_t>(i), &touch)) clicks = std::max(clicks, touch.tapCount);
  }
  return clicks;
}

InputEvent MouseEvent() {
  const InputManagerInterface& input = GetInputManagerInterface();
  InputEvent event;
  event.Init();
  const InputVector2 position = input.GetMousePosition();
  // The GUI's origin is at the top of the screen, the input manager's at the bottom.
  event.mousePosition = {position.x, ScreenHeight() - position.y};
  event.delta = input.GetMouseDelta();
  event.pressure = 1.0f;
  event.clickCount = ClickCount();
  return event;
}

void PostMouseButtonEvent(int button, bool down) {
  InputManagerInterface& input = GetInputManagerInterface();
  InputEvent event = MouseEvent();
  event.button = button;
  event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
  input.PushInputEvent(event);
  if (down) return;
  // A second mouse-up far off screen, so that no control stays hot under the lifted finger.
  InputEvent away;
  away.Init();
  away.type = InputEvent::kMouseUp;
  const float far = std::numeric_limits<float>::max();
  away.mousePosition = {far, far};
  input.PushInputEvent(away);
}

void SendEmulatedMouseEvents(const bool down[kButtonsWithEvents]) {
  MouseEmulationState& state = Emulation();
  InputManagerInterface& input = GetInputManagerInterface();
  const InputVector2 delta = input.GetMouseDelta();
  const InputVector2 scroll = input.GetMouseScrollDelta();
  if (delta.x * delta.x + delta.y * delta.y + scroll.x * scroll.x + scroll.y * scroll.y > 1e-6f) {
    InputEvent event = MouseEvent();
    event.type = InputEvent::kMouseMove;
    event.button = 0;
    if (down[0] && state.buttonDown[0]) event.type = InputEvent::kMouseDrag;
    if (down[1] && state.buttonDown[1]) {
      event.type = InputEvent::kMouseDrag;
      event.button = 1;
    }
    input.PushInputEvent(event);
  }
  for (int button = 0; button < kButtonsWithEvents; ++button) {
    if (down[button] == state.buttonDown[button]) continue;
    PostMouseButtonEvent(button, down[button]);
    state.buttonDown[button] = down[button];
  }
}

}  // namespace

void UpdateMouseEmulation() {
  MouseEmulationState& state = Emulation();
  InputManagerInterface& input = GetInputManagerInterface();
  const uint32_t active = GetActiveTouchCount();
  bool down[kEmulatedButtons];
  for (int button = 0; button < kEmulatedButtons; ++button) {
    down[button] = static_cast<uint32_t>(button) < active;
    if (!input.SimulateMouseWithTouches()) continue;
    if (down[button])
      input.SetKeyState(kMouseButton0Key + button, true);
    else if (static_cast<uint32_t>(button) < state.previousActiveTouchCount)
      input.SetKeyState(kMouseButton0Key + button, false);
  }
  state.previousActiveTouchCount = active;

  const uint32_t count = GetTouchCount();
  InputVector2 sum;
  Touch touch;
  for (uint32_t i = 0; i < count; ++i) {
    if (!GetTouchAt(static_cast<int32_t>(i), &touch)) continue;
    sum.x += touch.position.x;
    sum.y += touch.position.y;
  }
  if (count > 0) {
    const float inverse = 1.0f / static_cast<float>(count);
    const InputVector2 average = {sum.x * inverse, sum.y * inverse};
    input.SetMousePosition(average);
    input.SetMouseDelta({average.x - state.lastMousePosition.x, average.y - state.lastMousePosition.y});
    input.SetMouseScrollDelta({});
    state.lastMousePosition = average;
  }
  SendEmulatedMouseEvents(down);
}

void ResetMouseEmulation() {
  Emulation() = MouseEmulationState();
}
