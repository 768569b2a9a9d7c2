#include "Runtime/Platform/TouchKeyboard.h"

#include "Runtime/Platform/OnScreenKeyboard.h"

TouchKeyboardHandle::TouchKeyboardHandle(const char* text, int keyboardType, bool autocorrection,
                                         bool multiline, bool secure, bool alert, const char* placeholder)
    : m_KeyboardType(keyboardType),
      m_Placeholder(placeholder != nullptr ? placeholder : ""),
      m_Autocorrection(autocorrection),
      m_Multiline(multiline),
      m_Secure(secure),
      m_Alert(alert) {
  OrvexKeyboardShow(keyboardType, autocorrection, multiline, secure, alert, text, m_Placeholder.c_str());
}

std::string TouchKeyboardHandle::GetText() const {
  return OrvexKeyboardGetText();
}

void TouchKeyboardHandle::SetText(const std::string& text) {
  OrvexKeyboardSetText(text.c_str());
}

bool TouchKeyboardHandle::IsActive() const {
  return OrvexKeyboardIsActive();
}

bool TouchKeyboardHandle::IsDone() const {
  return OrvexKeyboardIsDone();
}

bool TouchKeyboardHandle::WasCanceled() const {
  return OrvexKeyboardWasCanceled();
}

void TouchKeyboardHandle::SetActive(int active) {
  if (active == 1) {
    OrvexKeyboardShow(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, nullptr,
                      m_Placeholder.c_str());
  } else {
    OrvexKeyboardHide();
  }
}

void TouchKeyboardHandle::SetInputHidden(bool hidden) {
  OrvexKeyboardSetInputHidden(hidden);
}

bool TouchKeyboardHandle::IsVisible() {
  return OrvexKeyboardIsActive();
}

void HideKeyboard() {
  OrvexKeyboardHide();
}
