#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// A set of layers as a bit mask: bit n stands for layer n (0 to 31).
struct LayerMask {
  int32_t m_Mask = 0;

  LayerMask() = default;
  LayerMask(int32_t mask)
      : m_Mask(mask) {}  // NOLINT(google-explicit-constructor): the managed implicit conversion
  operator int32_t() const { return m_Mask; }  // NOLINT(google-explicit-constructor): likewise

  int32_t get_value() const { return m_Mask; }
  void set_value(int32_t value) { m_Mask = value; }

  // The layer's name; "" (with an error) for a layer outside 0 to 31.
  static zemra::Ref<zemra::String> LayerToName(int32_t layer);
  // The layer of that name, -1 when none has it.
  static int32_t NameToLayer(zemra::String* layerName);
  // The mask of every named layer; names no layer has are skipped.
  static int32_t LayerNamesToMask(zemra::Array<zemra::String>* layerNames);
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::LayerMask);
