#include "ScriptingApi/Core/LayerMask.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<zemra::Ref<zemra::String>(int32_t)> s_LayerToName(
    "OrvexEngine.LayerMask::LayerToName(System.Int32)");
zemra::InternalCallSite<int32_t(zemra::String*)> s_NameToLayer(
    "OrvexEngine.LayerMask::NameToLayer(System.String)");
constexpr int32_t kNoLayer = -1;
}  // namespace

zemra::Ref<zemra::String> LayerMask::LayerToName(int32_t layer) {
  return s_LayerToName(layer);
}

int32_t LayerMask::NameToLayer(zemra::String* layerName) {
  return s_NameToLayer(layerName);
}

int32_t LayerMask::LayerNamesToMask(zemra::Array<zemra::String>* layerNames) {
  if (layerNames == nullptr) throw zemra::NullReferenceException();
  uint32_t mask = 0;
  for (const auto& name : *layerNames) {
    const int32_t layer = NameToLayer(name.Get());
    if (layer != kNoLayer) mask |= 1u << (static_cast<uint32_t>(layer) & 31u);
  }
  return static_cast<int32_t>(mask);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::LayerMask, "OrvexEngine", "LayerMask") {
  r.Field("m_Mask", &OrvexEngine::LayerMask::m_Mask);
}
