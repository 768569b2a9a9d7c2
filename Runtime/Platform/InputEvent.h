#pragma once

#include <cstdint>

struct InputVector2 {
  float x = 0.0f;
  float y = 0.0f;
};

// One GUI input event (mouse, touch or key), queued by the platform layer for the immediate-mode GUI and
// for scripts. It owns its command name: copies duplicate it, so each queued copy lives on its own.
struct InputEvent {
  enum Type : int {
    kMouseDown = 0,
    kMouseUp = 1,
    kMouseMove = 2,
    kMouseDrag = 3,
    kKeyDown = 4,
    kKeyUp = 5,
    kScrollWheel = 6,
    kRepaint = 7,
    kLayout = 8,
    kDragUpdated = 9,
    kDragPerform = 10,
    kIgnore = 11,
    kUsed = 12,
    kValidateCommand = 13,
    kExecuteCommand = 14,
    kDragExited = 15,
  };

  InputEvent() = default;
  InputEvent(const InputEvent& other);
  InputEvent& operator=(const InputEvent& other);
  ~InputEvent();

  // Back to the ignored type with everything else cleared; frees the command name.
  void Init();
  // Null keeps no name.
  void SetCommandName(const char* name);
  const char* GetCommandName() const { return m_CommandName; }

  int type = kIgnore;
  InputVector2 mousePosition;
  InputVector2 delta;
  int button = 0;
  int modifiers = 0;
  float pressure = 0.0f;
  int clickCount = 0;
  char16_t character = 0;
  int keyCode = 0;

 private:
  char* m_CommandName = nullptr;
};
