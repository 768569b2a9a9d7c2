#pragma once

#include <cmath>
#include <string>

#include "Runtime/Scripting/Runtime/Ref.h"
#include "Runtime/Scripting/Runtime/String.h"

// The script runtime of the managed API tests, started once per binary as the player starts it: every
// internal call registered, then the engine assembly opened.
namespace apitest {

inline std::string Text(const zemra::Ref<zemra::String>& text) {
  return zemra::String::ToUtf8(text.Get());
}

}  // namespace apitest
