#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

// The native side of OrvexEngine.LayerMask: layer names of the tag manager.
namespace LayerMaskBindings {
// The name of layer 0 to 31 (empty when unnamed); other values report "Layer index out of bounds" and
// give "".
zemra::Ref<zemra::String> LayerToName(int32_t layer);
// The layer of exactly that name; -1 when none.
int32_t NameToLayer(zemra::String* layerName);
}  // namespace LayerMaskBindings
