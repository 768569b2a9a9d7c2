#include "Runtime/Platform/InputEvent.h"

#include <cstring>

namespace {

char* DuplicateName(const char* name) {
  if (name == nullptr) return nullptr;
  const size_t size = strlen(name) + 1;
  char* copy = new char[size];
  memcpy(copy, name, size);
  return copy;
}

}  // namespace

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type),
      mousePosition(other.mousePosition),
      delta(other.delta),
      button(other.button),
      modifiers(other.modifiers),
      pressure(other.pressure),
      clickCount(other.clickCount),
      character(other.character),
      keyCode(other.keyCode),
      m_CommandName(DuplicateName(other.m_CommandName)) {}

InputEvent& InputEvent::operator=(const InputEvent& other) {
  if (this == &other) return *this;
  type = other.type;
  mousePosition = other.mousePosition;
  delta = other.delta;
  button = other.button;
  modifiers = other.modifiers;
  pressure = other.pressure;
  clickCount = other.clickCount;
  character = other.character;
  keyCode = other.keyCode;
  SetCommandName(other.m_CommandName);
  return *this;
}

InputEvent::~InputEvent() {
  delete[] m_CommandName;
}

void InputEvent::Init() {
  *this = InputEvent();
}

void InputEvent::SetCommandName(const char* name) {
  char* copy = DuplicateName(name);
  delete[] m_CommandName;
  m_CommandName = copy;
}
