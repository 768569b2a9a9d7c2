#pragma once

#include <string>

// Key codes are integers from 0 (no key) to 569 covering the keyboard, the mouse buttons (323 + n) and the
// joystick buttons (330 + 20 × joystick + button, joystick 0 meaning any). 478 of them have a name, which
// is how serialized input axes store their keys. The two maps are built by the input manager's class
// initialiser, before any input manager exists, and freed by its clean-up. Main thread only.

inline constexpr int kKeyCodeLimit = 570;

// Fills both maps; later calls do nothing until FreeKeyNameMaps.
void BuildKeyNameMaps();
void FreeKeyNameMaps();

// Exact, case-sensitive ("space" is 32, "Space" nothing); 0 for a name without a code.
int StringToKey(const std::string& name);
// The empty string for a code without a name.
std::string KeyToString(int key);
