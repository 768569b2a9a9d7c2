#pragma once

#include <string>

// The player's one text input: a single-line field shown in a toolbar above the keyboard, or a multi-line
// view whose accessory toolbar carries the done and cancel buttons. It keeps the typed text and whether
// input is active, done or cancelled, follows the keyboard's frame and hides the input line on request.
// On this platform the views are plain records that the windowed shell draws and feeds (text input,
// done, cancel, keyboard frame); headless, the same state machine runs without a picture. Main thread only.

struct KeyboardRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// One input view as the shell draws it.
struct KeyboardInputView {
  std::string text;
  std::string placeholder;
  int keyboardType = 0;
  int autocorrectionType = 0;
  int appearance = 0;
  bool secure = false;
  bool hidden = false;
  bool inGameView = false;      // added over the game view
  bool firstResponder = false;  // takes the typed text
  int returnKeyType = 0;        // 9: done
  KeyboardRect frame;
};

struct KeyboardShowParam {
  const char* text = nullptr;  // null: empty
  const char* placeholder = nullptr;
  int keyboardType = 0;
  int autocorrectionType = 0;
  int appearance = 0;
  bool multiline = false;
  bool secure = false;
};

class KeyboardDelegate {
 public:
  static constexpr float kToolbarHeight = 48.0f;

  // Initialize asserts that no instance exists yet; Instance makes one on first use.
  static void Initialize();
  static KeyboardDelegate& Instance();
  static KeyboardDelegate* InstanceIfExists();
  // Takes the input down around a rotation and puts it back afterwards.
  static void StartReorientation();
  static void FinishReorientation();
  // Destroys the instance (tests start from a new process's state).
  static void Destroy();

  void Show(const KeyboardShowParam& param);
  void Hide();
  void ShowUI();
  void HideUI();
  void SystemHideKeyboard();
  void UpdateInputHidden();
  void PositionInput(const KeyboardRect& keyboard, float x, float y);
  // The keyboard's area, with the input line when it is shown.
  KeyboardRect QueryArea() const;
  // The text the input started with after a cancel, else the typed text.
  std::string GetText() const;
  void SetText(const std::string& text);
  // Hides the input line only for keyboard types 0, 1, 2, 3 and 7.
  void ShouldHideInput(bool hide);
  bool IsInputViewStillEditing() const;

  bool active() const { return m_Active; }
  bool done() const { return m_Done; }
  bool canceled() const { return m_Canceled; }
  bool inputHidden() const { return m_InputHidden; }

  // The shell's events: return in the field, the done and cancel buttons, and the system keyboard's
  // frame in game-view points (hasFrame false when the notification carries none).
  bool TextFieldShouldReturn();
  void TextInputDone();
  void TextInputCancel();
  void KeyboardDidShow(bool hasFrame, const KeyboardRect& frame);
  void KeyboardWillHide();
  void KeyboardDidChangeFrame(const KeyboardRect& frame);

  // The views as the shell draws them.
  const KeyboardInputView& textView() const { return m_TextView; }
  const KeyboardInputView& textField() const { return m_TextField; }
  const KeyboardInputView& fieldToolbar() const { return m_FieldToolbar; }
  const KeyboardInputView& viewToolbar() const { return m_ViewToolbar; }
  bool multiline() const { return m_Multiline; }

 private:
  KeyboardDelegate();
  KeyboardInputView& CurrentInput() { return m_Multiline ? m_TextView : m_TextField; }
  const KeyboardInputView& CurrentInput() const { return m_Multiline ? m_TextView : m_TextField; }
  KeyboardInputView& EditView() { return m_Multiline ? m_TextView : m_FieldToolbar; }
  const KeyboardInputView& EditView() const { return m_Multiline ? m_TextView : m_FieldToolbar; }

  KeyboardInputView m_TextView;
  KeyboardInputView m_TextField;
  KeyboardInputView m_ViewToolbar;
  KeyboardInputView m_FieldToolbar;
  bool m_HasInput = false;  // an input view was chosen by a Show
  KeyboardRect m_Area;
  std::string m_InitialText;
  int m_KeyboardType = 0;
  bool m_Multiline = false;
  bool m_InputHidden = false;
  bool m_Active = false;
  bool m_Done = false;
  bool m_Canceled = false;
  bool m_Rotating = false;
};

// The engine's functions. Keyboard types 0-7 are passed on; autocorrection maps to the system's type 0
// (on) or 1 (off), alert to appearance 1.
void OrvexKeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                       const char* text, const char* placeholder);
void OrvexKeyboardHide();
void OrvexKeyboardSetText(const char* text);
std::string OrvexKeyboardGetText();
bool OrvexKeyboardIsActive();
bool OrvexKeyboardIsDone();
bool OrvexKeyboardWasCanceled();
// Remembered and applied at the next placement or Show; at once while input is active.
void OrvexKeyboardSetInputHidden(bool hidden);
