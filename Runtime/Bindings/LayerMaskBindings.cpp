#include "Runtime/Bindings/LayerMaskBindings.h"

#include "Runtime/Objects/TagManager.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Scripting.h"

namespace LayerMaskBindings {

zemra::Ref<zemra::String> LayerToName(int32_t layer) {
  return Scripting::StringNew(::LayerToName(layer).c_str());
}

int32_t NameToLayer(zemra::String* layerName) {
  return ::NameToLayer(Scripting::StringToCpp(layerName));
}

}  // namespace LayerMaskBindings
