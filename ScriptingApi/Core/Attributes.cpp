#include "ScriptingApi/Core/Attributes.h"

#include "Runtime/Scripting/Runtime/Reflect.h"
#include "ScriptingApi/Core/Debug.h"

namespace OrvexEngine {

bool DefaultValueAttribute::Equals(zemra::Object* other) const {
  const auto* attribute = zemra::As<DefaultValueAttribute>(other);
  if (attribute == nullptr) return false;
  if (m_Value == nullptr) return attribute->m_Value == nullptr;
  return zemra::String::Equals(m_Value.Get(), attribute->m_Value.Get());
}

int32_t DefaultValueAttribute::GetHashCode() const {
  if (m_Value == nullptr) return static_cast<int32_t>(reinterpret_cast<uintptr_t>(this));
  const std::u16string_view text = m_Value->View();
  // The string hash: the same text gives the same hash.
  uint32_t hash = 0;
  for (const char16_t unit : text)
    hash = hash * 31u + unit;
  return static_cast<int32_t>(hash);
}

EnumNameAttribute::EnumNameAttribute(zemra::Object* value) : m_Name(ObjectToText(value)) {}

}  // namespace OrvexEngine

using namespace OrvexEngine;

ZEMRA_REFLECT(RequiredComponentAttribute, "OrvexEngine", "RequiredComponentAttribute") {
  r.Field("m_Type0", &RequiredComponentAttribute::m_Type0);
  r.Field("m_Type1", &RequiredComponentAttribute::m_Type1);
  r.Field("m_Type2", &RequiredComponentAttribute::m_Type2);
}
ZEMRA_REFLECT(DisallowMultipleAttribute, "OrvexEngine", "DisallowMultipleAttribute") {}
ZEMRA_REFLECT(EditModeAttribute, "OrvexEngine", "EditModeAttribute") {}
ZEMRA_REFLECT(PropertyAttribute, "OrvexEngine", "PropertyAttribute") {}
ZEMRA_REFLECT(TooltipAttribute, "OrvexEngine", "TooltipAttribute") {
  r.Field("tooltip", &TooltipAttribute::tooltip);
}
ZEMRA_REFLECT(HeaderAttribute, "OrvexEngine", "HeaderAttribute") {
  r.Field("header", &HeaderAttribute::header);
}
ZEMRA_REFLECT(SpacingAttribute, "OrvexEngine", "SpacingAttribute") {
  r.Field("height", &SpacingAttribute::height);
}
ZEMRA_REFLECT(RangeAttribute, "OrvexEngine", "RangeAttribute") {
  r.Field("min", &RangeAttribute::min);
  r.Field("max", &RangeAttribute::max);
}
ZEMRA_REFLECT(MultilineAttribute, "OrvexEngine", "MultilineAttribute") {
  r.Field("lines", &MultilineAttribute::lines);
}
ZEMRA_REFLECT(TextAreaAttribute, "OrvexEngine", "TextAreaAttribute") {
  r.Field("minLines", &TextAreaAttribute::minLines);
  r.Field("maxLines", &TextAreaAttribute::maxLines);
}
ZEMRA_REFLECT(FieldMenuItemAttribute, "OrvexEngine", "FieldMenuItemAttribute") {
  r.Field("menuItem", &FieldMenuItemAttribute::menuItem);
  r.Field("methodName", &FieldMenuItemAttribute::methodName);
}
ZEMRA_REFLECT(DefaultValueAttribute, "OrvexEngine", "DefaultValueAttribute") {}
ZEMRA_REFLECT(DefaultOverloadAttribute, "OrvexEngine", "DefaultOverloadAttribute") {}
ZEMRA_REFLECT(FormerlySerializedAsAttribute, "OrvexEngine.Serialization", "FormerlySerializedAsAttribute") {}
ZEMRA_REFLECT(EnumNameAttribute, "OrvexEngine", "EnumNameAttribute") {}
ZEMRA_REFLECT(InternalCallMarkerAttribute, "OrvexEngine", "InternalCallMarkerAttribute") {}
ZEMRA_REFLECT(ComponentMenuPathAttribute, "OrvexEngine", "ComponentMenuPathAttribute") {
  r.Field("menuPath", &ComponentMenuPathAttribute::menuPath);
  r.Field("order", &ComponentMenuPathAttribute::order);
}
ZEMRA_REFLECT(ContextCommandAttribute, "OrvexEngine", "ContextCommandAttribute") {
  r.Field("itemName", &ContextCommandAttribute::itemName);
}
ZEMRA_REFLECT(ImageEffectOpaque, "OrvexEngine", "ImageEffectOpaque") {}
ZEMRA_REFLECT(ImageEffectTransformsToLDR, "OrvexEngine", "ImageEffectTransformsToLDR") {}
ZEMRA_REFLECT(MemberMarkerAttribute, "OrvexEngine", "MemberMarkerAttribute") {}
ZEMRA_REFLECT(ConstructorMarkerAttribute, "OrvexEngine", "ConstructorMarkerAttribute") {}
ZEMRA_REFLECT(GameObjectMemberMarkerAttribute, "OrvexEngine", "GameObjectMemberMarkerAttribute") {}
ZEMRA_REFLECT(UnusedMarkerAttribute, "OrvexEngine", "UnusedMarkerAttribute") {}
ZEMRA_REFLECT(MarkerAttribute, "OrvexEngine", "MarkerAttribute") {}
