#include "Runtime/Platform/OnScreenKeyboard.h"

#include <algorithm>
#include <memory>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/ShellServices.h"

namespace {

std::unique_ptr<KeyboardDelegate> g_Keyboard;
bool g_HideInputRequest = false;
bool g_HideInputPending = false;

constexpr int kReturnKeyDefault = 0;
constexpr int kReturnKeyDone = 9;

KeyboardRect Union(const KeyboardRect& a, const KeyboardRect& b) {
  const float left = std::min(a.x, b.x);
  const float top = std::min(a.y, b.y);
  const float right = std::max(a.x + a.width, b.x + b.width);
  const float bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

KeyboardDelegate::KeyboardDelegate() {
  m_ViewToolbar.frame = {0.0f, 0.0f, 0.0f, kToolbarHeight};
  m_TextView.hidden = true;
  m_FieldToolbar.hidden = true;
  m_TextField.frame = {0.0f, 0.0f, 0.0f, 30.0f};
}

void KeyboardDelegate::Initialize() {
  if (g_Keyboard != nullptr)
    AssertionFailed("[KeyboardDelegate Initialize] called after creating keyboard", __FILE__, __LINE__);
  g_Keyboard.reset(new KeyboardDelegate());
}

KeyboardDelegate& KeyboardDelegate::Instance() {
  if (g_Keyboard == nullptr) g_Keyboard.reset(new KeyboardDelegate());
  return *g_Keyboard;
}

KeyboardDelegate* KeyboardDelegate::InstanceIfExists() {
  return g_Keyboard.get();
}

void KeyboardDelegate::Destroy() {
  g_Keyboard.reset();
  g_HideInputRequest = false;
  g_HideInputPending = false;
}

void KeyboardDelegate::StartReorientation() {
  KeyboardDelegate* keyboard = InstanceIfExists();
  if (keyboard == nullptr || !keyboard->m_Active) return;
  keyboard->HideUI();
  keyboard->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation() {
  KeyboardDelegate* keyboard = InstanceIfExists();
  if (keyboard == nullptr || !keyboard->m_Rotating) return;
  keyboard->ShowUI();
  keyboard->m_Rotating = false;
}

void KeyboardDelegate::Show(const KeyboardShowParam& param) {
  if (m_Active) Hide();
  m_InitialText = param.text != nullptr ? param.text : "";
  m_Multiline = param.multiline;
  m_KeyboardType = param.keyboardType;
  KeyboardInputView& input = CurrentInput();
  if (!m_Multiline) input.placeholder = param.placeholder != nullptr ? param.placeholder : "";
  input.text = m_InitialText;
  input.keyboardType = param.keyboardType;
  input.autocorrectionType = param.autocorrectionType;
  input.secure = param.secure;
  input.appearance = param.appearance;
  m_HasInput = true;
  ShouldHideInput(g_HideInputRequest);
  m_Done = false;
  m_Canceled = false;
  m_Active = true;
  // Shown at once: the caller is already on the main thread, where the input must appear.
  ShowUI();
}

void KeyboardDelegate::ShowUI() {
  if (!m_HasInput) return;
  KeyboardInputView& edit = EditView();
  edit.hidden = true;
  edit.inGameView = true;
  CurrentInput().firstResponder = true;
}

void KeyboardDelegate::HideUI() {
  if (!m_HasInput) return;
  CurrentInput().firstResponder = false;
  KeyboardInputView& edit = EditView();
  edit.inGameView = false;
  edit.hidden = true;
}

void KeyboardDelegate::Hide() {
  HideUI();
  m_Done = true;
}

bool KeyboardDelegate::TextFieldShouldReturn() {
  Hide();
  return true;
}

void KeyboardDelegate::TextInputDone() {
  Hide();
}

void KeyboardDelegate::TextInputCancel() {
  m_Canceled = true;
  Hide();
}

void KeyboardDelegate::KeyboardDidShow(bool hasFrame, const KeyboardRect& frame) {
  if (!hasFrame || !m_HasInput) return;
  PositionInput(frame, frame.x, frame.y);
  m_Active = true;
}

void KeyboardDelegate::KeyboardDidChangeFrame(const KeyboardRect& frame) {
  m_Active = true;
  // A keyboard whose top edge is at or below the bottom of the game view has left the screen.
  if (frame.y >= GetGameViewShell().Bounds().height)
    SystemHideKeyboard();
  else
    PositionInput(frame, frame.x, frame.y);
}

void KeyboardDelegate::KeyboardWillHide() {
  SystemHideKeyboard();
}

void KeyboardDelegate::SystemHideKeyboard() {
  m_Active = IsInputViewStillEditing();
  if (m_HasInput) EditView().hidden = true;
  m_Area = {};
}

bool KeyboardDelegate::IsInputViewStillEditing() const {
  return m_HasInput && CurrentInput().firstResponder;
}

void KeyboardDelegate::PositionInput(const KeyboardRect& keyboard, float x, float y) {
  if (m_Multiline) {
    const float height = OrvexGetDeviceDPI() > 300.0f ? 75.0f : 100.0f;
    m_TextView.frame = {0.0f, y - height, keyboard.width, height};
  } else {
    // No status bar on this platform.
    const float statusBarHeight = 0.0f;
    m_FieldToolbar.frame = {0.0f, y - kToolbarHeight - statusBarHeight, keyboard.width, kToolbarHeight};
    m_TextField.frame.width = keyboard.width - 54.0f - 100.0f;
  }
  m_Area = {x, y, keyboard.width, keyboard.height};
  UpdateInputHidden();
}

void KeyboardDelegate::UpdateInputHidden() {
  if (g_HideInputPending) {
    ShouldHideInput(g_HideInputRequest);
    g_HideInputPending = false;
  }
  m_TextField.returnKeyType = m_InputHidden ? kReturnKeyDone : kReturnKeyDefault;
  if (m_Rotating || !m_HasInput) return;
  if (m_Multiline) m_ViewToolbar.hidden = m_InputHidden;
  EditView().hidden = m_InputHidden;
}

void KeyboardDelegate::ShouldHideInput(bool hide) {
  // Keyboards with their own layout (number pads, phone, names) always show what is typed.
  const bool typeAllowsHiding = m_KeyboardType == 0 || m_KeyboardType == 1 || m_KeyboardType == 2 ||
                                m_KeyboardType == 3 || m_KeyboardType == 7;
  m_InputHidden = hide && typeAllowsHiding;
}

KeyboardRect KeyboardDelegate::QueryArea() const {
  if (!m_HasInput || EditView().hidden) return m_Area;
  return Union(m_Area, EditView().frame);
}

std::string KeyboardDelegate::GetText() const {
  if (m_Canceled) return m_InitialText;
  return CurrentInput().text;
}

void KeyboardDelegate::SetText(const std::string& text) {
  CurrentInput().text = text;
}

// The engine's argument order.
// NOLINTBEGIN(bugprone-easily-swappable-parameters)
void OrvexKeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                       const char* text, const char* placeholder) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  KeyboardShowParam param;
  param.text = text;
  param.placeholder = placeholder;
  param.keyboardType = keyboardType;
  param.autocorrectionType = autocorrection ? 0 : 1;
  param.appearance = alert ? 1 : 0;
  param.multiline = multiline;
  param.secure = secure;
  KeyboardDelegate::Instance().Show(param);
}

void OrvexKeyboardHide() {
  if (KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists()) keyboard->Hide();
}

void OrvexKeyboardSetText(const char* text) {
  KeyboardDelegate::Instance().SetText(text != nullptr ? text : "");
}

std::string OrvexKeyboardGetText() {
  return KeyboardDelegate::Instance().GetText();
}

bool OrvexKeyboardIsActive() {
  const KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
  return keyboard != nullptr && keyboard->active();
}

bool OrvexKeyboardIsDone() {
  const KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
  return keyboard != nullptr && keyboard->done();
}

bool OrvexKeyboardWasCanceled() {
  const KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
  return keyboard != nullptr && keyboard->canceled();
}

void OrvexKeyboardSetInputHidden(bool hidden) {
  g_HideInputRequest = hidden;
  g_HideInputPending = true;
  KeyboardDelegate* keyboard = KeyboardDelegate::InstanceIfExists();
  if (keyboard != nullptr && keyboard->active()) keyboard->UpdateInputHidden();
}
