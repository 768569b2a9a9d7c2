#pragma once

#include <string>

// The native side of one script keyboard object. It remembers the options it was opened with so that it
// can show the keyboard again; every state query answers the player's one keyboard, whichever handle asks.
// Destroying a handle does not hide the keyboard. Main thread only.
class TouchKeyboardHandle {
 public:
  // Shows the keyboard with these options and the initial text (null: empty).
  TouchKeyboardHandle(const char* text, int keyboardType, bool autocorrection, bool multiline, bool secure,
                      bool alert, const char* placeholder);

  std::string GetText() const;
  void SetText(const std::string& text);
  bool IsActive() const;
  bool IsDone() const;
  bool WasCanceled() const;
  // Exactly 1 shows the keyboard again with the stored options and no initial text; anything else hides it.
  void SetActive(int active);

  // Need no handle: the input line's visibility, and visible, which is active on this platform.
  static void SetInputHidden(bool hidden);
  static bool IsVisible();

 private:
  int m_KeyboardType;
  std::string m_Placeholder;
  bool m_Autocorrection;
  bool m_Multiline;
  bool m_Secure;
  bool m_Alert;
};

// The level loader hides the keyboard before it loads a level.
void HideKeyboard();
