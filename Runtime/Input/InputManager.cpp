#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Input/InputEventQueue.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TimeManager.h"

namespace {

constexpr uint32_t kSettingsFieldFlags = 0x800;

// Keys travel as names so that data stays readable and survives renumbering; unknown names are no key.
template <class TransferFunction>
void TransferKeyName(TransferFunction& transfer, int& key, const char* name) {
  std::string text;
  if constexpr (TransferFunction::IsWriting()) text = KeyToString(key);
  transfer.Transfer(text, name, kSettingsFieldFlags);
  if constexpr (TransferFunction::IsReading()) key = StringToKey(text);
}

// Keys of the default axes, looked up by name as the data would store them.
int Key(const char* name) {
  return StringToKey(name);
}

}  // namespace

InputAxis InputAxis::MakeKeyAxis(std::string name, int positive, int negative, int altPositive,
                                 int altNegative) {
  InputAxis axis(std::move(name));
  axis.m_PositiveKey = positive;
  axis.m_NegativeKey = negative;
  axis.m_AltPositiveKey = altPositive;
  axis.m_AltNegativeKey = altNegative;
  axis.m_Kind = kKeyOrButton;
  axis.m_Sensitivity = 3.0f;
  axis.m_Gravity = 3.0f;
  axis.m_Snap = true;
  return axis;
}

InputAxis InputAxis::MakeButton(std::string name, int positive, int altPositive) {
  InputAxis axis(std::move(name));
  axis.m_PositiveKey = positive;
  axis.m_AltPositiveKey = altPositive;
  axis.m_Kind = kKeyOrButton;
  axis.m_Sensitivity = 1000.0f;
  axis.m_Gravity = 1000.0f;
  return axis;
}

InputAxis InputAxis::MakeMouseAxis(std::string name, int mouseAxis) {
  InputAxis axis(std::move(name));
  axis.m_Kind = kMouseMovement;
  axis.m_Axis = mouseAxis;
  axis.m_Dead = 0.0f;
  axis.m_Sensitivity = 0.1f;
  return axis;
}

InputAxis InputAxis::MakeJoystickAxis(std::string name, int joystickAxis) {
  InputAxis axis(std::move(name));
  axis.m_Kind = kJoystickAxis;
  axis.m_Axis = joystickAxis;
  axis.m_Gravity = 0.0f;
  axis.m_Dead = 0.19f;
  axis.m_Sensitivity = 1.0f;
  return axis;
}

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer) {
  transfer.SetVersion(3);
  transfer.Transfer(m_Name, "m_Name");
  transfer.Transfer(m_DescriptiveName, "descriptiveName");
  transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
  TransferKeyName(transfer, m_NegativeKey, "negativeButton");
  TransferKeyName(transfer, m_PositiveKey, "positiveButton");
  TransferKeyName(transfer, m_AltNegativeKey, "altNegativeButton");
  TransferKeyName(transfer, m_AltPositiveKey, "altPositiveButton");
  transfer.Transfer(m_Gravity, "gravity");
  transfer.Transfer(m_Dead, "dead");
  transfer.Transfer(m_Sensitivity, "sensitivity", kSettingsFieldFlags);
  transfer.Transfer(m_Snap, "snap");
  transfer.Transfer(m_Invert, "invert");
  transfer.Align();
  transfer.Transfer(m_Kind, "type", kSettingsFieldFlags);
  transfer.Transfer(m_Axis, "axis");
  transfer.Transfer(m_JoystickNumber, "joyNum");
}

bool InputAxis::IsAnyKeyIn(const InputManager::KeySet& keys) const {
  for (int key : {m_PositiveKey, m_NegativeKey, m_AltPositiveKey, m_AltNegativeKey}) {
    if (key > 0 && key < kKeyCodeLimit && keys[size_t(key)]) return true;
  }
  return false;
}

void InputAxis::UpdateKeyAxis(const InputManager& input, float dt) {
  const bool positive = input.GetKey(m_PositiveKey) || input.GetKey(m_AltPositiveKey);
  const bool negative = input.GetKey(m_NegativeKey) || input.GetKey(m_AltNegativeKey);
  m_RawValue = 0.0f;
  if (positive && negative) return;
  if (positive) {
    if (m_Snap && m_Value < 0.0f) {
      m_Value = 0.0f;
    } else {
      m_Value += dt * m_Sensitivity;
      if (m_Value < 0.0f) m_Value += dt * m_Gravity;
    }
    m_Value = std::min(m_Value, 1.0f);
    m_RawValue = 1.0f;
  } else if (negative) {
    if (m_Snap && m_Value > 0.0f) {
      m_Value = 0.0f;
    } else {
      m_Value -= dt * m_Sensitivity;
      if (m_Value > 0.0f) m_Value -= dt * m_Gravity;
    }
    m_Value = std::max(m_Value, -1.0f);
    m_RawValue = -1.0f;
  } else if (m_Gravity != 0.0f) {
    const float pull = dt * m_Gravity;
    m_Value = m_Value > 0.0f ? std::max(m_Value - pull, 0.0f) : std::min(m_Value + pull, 0.0f);
  }
}

void InputAxis::Update(const InputManager& input, float dt) {
  // The value is kept inverted between updates, so it is turned back first.
  if (m_Invert) m_Value = -m_Value;
  switch (m_Kind) {
    case kJoystickAxis: {
      m_RawValue = input.GetJoystickAxis(m_JoystickNumber, m_Axis);
      const float scaled = m_RawValue * m_Sensitivity;
      if (scaled > 1.0f)
        m_Value = 1.0f;
      else if (scaled < -1.0f)
        m_Value = -1.0f;
      else if (scaled > -m_Dead && scaled < m_Dead)
        m_Value = 0.0f;
      else
        m_Value = std::copysign((std::fabs(scaled) - m_Dead) / (1.0f - m_Dead), scaled);
      break;
    }
    case kMouseMovement: {
      const InputVector2 delta = input.GetMouseDelta();
      const InputVector2 scroll = input.GetMouseScrollDelta();
      const float source = m_Axis == 0 ? delta.x : m_Axis == 1 ? delta.y : m_Axis == 3 ? scroll.x : scroll.y;
      m_RawValue = source;
      m_Value = source * m_Sensitivity;
      break;
    }
    case kKeyOrButton:
      UpdateKeyAxis(input, dt);
      break;
    default:
      break;
  }
  if (m_Invert) {
    m_Value = -m_Value;
    m_RawValue = -m_RawValue;
  }
}

InputManager::InputManager(MemLabel label) : GlobalGameManager(label) {
  MakeDefaultAxes();
}

InputManager::~InputManager() {
  if (&GetInputManagerInterface() == this) SetInputManagerInterface(nullptr);
}

void InputManager::InitializeClass() {
  BuildKeyNameMaps();
}

void InputManager::CleanupClass() {
  FreeKeyNameMaps();
}

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.SetVersion(2);
  transfer.Transfer(m_Axes, "m_Axes", kSettingsFieldFlags);
}
ORVEX_IMPLEMENT_TRANSFER(InputManager)

void InputManager::Reset() {
  Super::Reset();
  m_Axes.clear();
  m_CompositionString.clear();
  MakeDefaultAxes();
}

void InputManager::MakeDefaultAxes() {
  m_Axes.push_back(InputAxis::MakeKeyAxis("Horizontal", Key("right"), Key("left"), Key("d"), Key("a")));
  m_Axes.push_back(InputAxis::MakeKeyAxis("Vertical", Key("up"), Key("down"), Key("w"), Key("s")));
  m_Axes.push_back(InputAxis::MakeButton("Fire1", Key("left ctrl"), Key("mouse 0")));
  m_Axes.push_back(InputAxis::MakeButton("Fire2", Key("left alt"), Key("mouse 1")));
  m_Axes.push_back(InputAxis::MakeButton("Fire3", Key("left cmd"), Key("mouse 2")));
  m_Axes.push_back(InputAxis::MakeButton("Jump", Key("space"), 0));
  m_Axes.push_back(InputAxis::MakeMouseAxis("Mouse X", 0));
  m_Axes.push_back(InputAxis::MakeMouseAxis("Mouse Y", 1));
  m_Axes.push_back(InputAxis::MakeMouseAxis("Mouse ScrollWheel", 2));
  m_Axes.push_back(InputAxis::MakeJoystickAxis("Horizontal", 0));
  m_Axes.push_back(InputAxis::MakeJoystickAxis("Vertical", 1));
  m_Axes.back().SetInvert(true);
  m_Axes.push_back(InputAxis::MakeButton("Fire1", Key("joystick button 0"), 0));
  m_Axes.push_back(InputAxis::MakeButton("Fire2", Key("joystick button 1"), 0));
  m_Axes.push_back(InputAxis::MakeButton("Fire3", Key("joystick button 2"), 0));
  m_Axes.push_back(InputAxis::MakeButton("Jump", Key("joystick button 3"), 0));
  m_Axes.push_back(InputAxis::MakeButton("Submit", Key("return"), Key("joystick button 0")));
  m_Axes.push_back(InputAxis::MakeButton("Submit", Key("enter"), Key("space")));
  m_Axes.push_back(InputAxis::MakeButton("Cancel", Key("escape"), Key("joystick button 1")));
}

void InputManager::ProcessInput() {
  // Row 0 holds, per axis, the value of largest magnitude over all joysticks (the first on ties).
  for (float& value : m_JoystickAxes[0])
    value = 0.0f;
  for (int row = 1; row < kJoystickRows; ++row) {
    for (int axis = 0; axis < kJoystickAxes; ++axis) {
      if (std::fabs(m_JoystickAxes[row][axis]) > std::fabs(m_JoystickAxes[0][axis]))
        m_JoystickAxes[0][axis] = m_JoystickAxes[row][axis];
    }
  }
  const TimeManager* time = GetTimeManagerPtr();
  const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
  for (InputAxis& axis : m_Axes)
    axis.Update(*this, dt);
}

void InputManager::EndFrame() {
  m_Pressed.reset();
  m_Released.reset();
  m_MouseDelta = {};
  m_ScrollDelta = {};
  m_InputString.clear();
}

void InputManager::ResetInputAxes() {
  for (InputAxis& axis : m_Axes)
    axis.ResetValue();
  m_Held.reset();
  m_Pressed.reset();
  m_Released.reset();
  for (auto& row : m_JoystickAxes) {
    for (float& value : row)
      value = 0.0f;
  }
  m_MouseDelta = {};
  m_ScrollDelta = {};
}

void InputManager::SetKeyState(int key, bool pressed) {
  if (!InRange(key)) return;
  if (pressed) {
    if (!m_Held[key]) m_Pressed[key] = true;
    m_Held[key] = true;
  } else {
    if (m_Held[key]) m_Released[key] = true;
    m_Held[key] = false;
  }
}

void InputManager::SetJoystickAxis(int row, int axis, float value) {
  if (row < 0 || row >= kJoystickRows || axis < 0 || axis >= kJoystickAxes) return;
  m_JoystickAxes[row][axis] = value;
}

float InputManager::GetJoystickAxis(int row, int axis) const {
  if (row < 0 || row >= kJoystickRows || axis < 0 || axis >= kJoystickAxes) return 0.0f;
  return m_JoystickAxes[row][axis];
}

template <class GetValue>
float InputManager::LargestOfAxes(const std::string& name, GetValue getValue) const {
  float largest = 0.0f;
  for (const InputAxis& axis : m_Axes) {
    if (axis.GetName() != name) continue;
    const float value = getValue(axis);
    if (std::fabs(value) > std::fabs(largest)) largest = value;
  }
  return largest;
}

float InputManager::GetAxis(const std::string& name) const {
  return LargestOfAxes(name, [](const InputAxis& axis) { return axis.GetValue(); });
}

float InputManager::GetAxisRaw(const std::string& name) const {
  return LargestOfAxes(name, [](const InputAxis& axis) { return axis.GetValueRaw(); });
}

bool InputManager::GetButton(const std::string& name) const {
  for (const InputAxis& axis : m_Axes) {
    if (axis.GetName() == name && (axis.IsAnyKeyIn(m_Held) || axis.IsAnyKeyIn(m_Pressed))) return true;
  }
  return false;
}

bool InputManager::GetButtonDown(const std::string& name) const {
  for (const InputAxis& axis : m_Axes) {
    if (axis.GetName() == name && axis.GetKind() == InputAxis::kKeyOrButton && axis.IsAnyKeyIn(m_Pressed))
      return true;
  }
  return false;
}

void InputManager::PushInputEvent(const InputEvent& event) {
  GetInputEventQueue().Push(event);
}

InputManager* GetInputManagerPtr() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kInputManager);
  if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), ClassID::InputManager))
    return nullptr;
  return static_cast<InputManager*>(manager);
}

InputManager& GetInputManager() {
  InputManager* manager = GetInputManagerPtr();
  ORVEX_ASSERT(manager != nullptr);
  return *manager;
}
