#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Attribute.h"
#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Runtime/SystemType.h"

// The attribute classes of the engine API. Three shape how the engine adds script components (a required
// component, one instance per game object, running in edit mode) and are read by AttributeHelperEngine; the
// engine finds ImageEffectOpaque, ImageEffectTransformsToLDR and FormerlySerializedAsAttribute by name; the
// rest carry data for tools and documentation only. Reflect lists attach them:
//   r.Attribute<OrvexEngine::RequiredComponentAttribute>(OrvexEngine::TypeOf<Rigidbody>());
namespace OrvexEngine {

// One required component type; a class that needs two carries two of these.
class RequiredComponentAttribute : public zemra::Attribute {
  ZEMRA_CLASS(RequiredComponentAttribute, zemra::Attribute)

 public:
  explicit RequiredComponentAttribute(zemra::SystemType* requiredComponent) : m_Type0(requiredComponent) {}
  zemra::Ref<zemra::SystemType> m_Type0;
  zemra::Ref<zemra::SystemType> m_Type1;
  zemra::Ref<zemra::SystemType> m_Type2;
};

// At most one component of the class (and its subclasses) per game object.
class DisallowMultipleAttribute : public zemra::Attribute {
  ZEMRA_CLASS(DisallowMultipleAttribute, zemra::Attribute)
};

// The script runs in edit mode as well.
class EditModeAttribute : public zemra::Attribute {
  ZEMRA_CLASS(EditModeAttribute, zemra::Attribute)
};

// The base of the attributes that shape how a field is shown in the inspector.
class PropertyAttribute : public zemra::Attribute {
  ZEMRA_CLASS(PropertyAttribute, zemra::Attribute)
};

class TooltipAttribute : public PropertyAttribute {
  ZEMRA_CLASS(TooltipAttribute, PropertyAttribute)

 public:
  explicit TooltipAttribute(zemra::String* tooltip) : tooltip(tooltip) {}
  zemra::Ref<zemra::String> tooltip;
};

class HeaderAttribute : public PropertyAttribute {
  ZEMRA_CLASS(HeaderAttribute, PropertyAttribute)

 public:
  explicit HeaderAttribute(zemra::String* header) : header(header) {}
  zemra::Ref<zemra::String> header;
};

class SpacingAttribute : public PropertyAttribute {
  ZEMRA_CLASS(SpacingAttribute, PropertyAttribute)

 public:
  explicit SpacingAttribute(float height) : height(height) {}
  float height;
};

class RangeAttribute : public PropertyAttribute {
  ZEMRA_CLASS(RangeAttribute, PropertyAttribute)

 public:
  RangeAttribute(float min, float max) : min(min), max(max) {}
  float min;
  float max;
};

class MultilineAttribute : public PropertyAttribute {
  ZEMRA_CLASS(MultilineAttribute, PropertyAttribute)

 public:
  int32_t lines = 3;
};

class TextAreaAttribute : public PropertyAttribute {
  ZEMRA_CLASS(TextAreaAttribute, PropertyAttribute)

 public:
  TextAreaAttribute(int32_t minLines, int32_t maxLines) : minLines(minLines), maxLines(maxLines) {}
  int32_t minLines;
  int32_t maxLines;
};

// A context-menu item on a field that calls the named method.
class FieldMenuItemAttribute : public PropertyAttribute {
  ZEMRA_CLASS(FieldMenuItemAttribute, PropertyAttribute)

 public:
  FieldMenuItemAttribute(zemra::String* menuItem, zemra::String* methodName)
      : menuItem(menuItem), methodName(methodName) {}
  zemra::Ref<zemra::String> menuItem;
  zemra::Ref<zemra::String> methodName;
};

// The default of a parameter as source text ("SendMessageOptions.RequireReceiver").
class DefaultValueAttribute : public zemra::Attribute {
  ZEMRA_CLASS(DefaultValueAttribute, zemra::Attribute)

 public:
  explicit DefaultValueAttribute(zemra::String* value) : m_Value(value) {}
  zemra::String* get_Value() const { return m_Value.Get(); }
  // Equal when both values are null or the texts are equal; never equal to another kind of object.
  bool Equals(zemra::Object* other) const;
  int32_t GetHashCode() const;

 private:
  zemra::Ref<zemra::String> m_Value;
};

// Marks the shorter overload that stands for the defaulted form.
class DefaultOverloadAttribute : public zemra::Attribute {
  ZEMRA_CLASS(DefaultOverloadAttribute, zemra::Attribute)
};

// A former serialized name of a field, so that data written under it still loads.
class FormerlySerializedAsAttribute : public zemra::Attribute {
  ZEMRA_CLASS(FormerlySerializedAsAttribute, zemra::Attribute)

 public:
  explicit FormerlySerializedAsAttribute(zemra::String* oldName) : m_OldName(oldName) {}
  zemra::String* get_oldName() const { return m_OldName.Get(); }

 private:
  zemra::Ref<zemra::String> m_OldName;
};

// The text of an engine enumeration value.
class EnumNameAttribute : public zemra::Attribute {
  ZEMRA_CLASS(EnumNameAttribute, zemra::Attribute)

 public:
  // The value's text form, taken from its box.
  explicit EnumNameAttribute(zemra::Object* value);
  explicit EnumNameAttribute(zemra::String* name) : m_Name(name) {}
  zemra::String* get_Name() const { return m_Name.Get(); }

 private:
  zemra::Ref<zemra::String> m_Name;
};

// On every member of the engine API that is an internal call.
class InternalCallMarkerAttribute : public zemra::Attribute {
  ZEMRA_CLASS(InternalCallMarkerAttribute, zemra::Attribute)
};

// Where a component appears in the add-component menu, and its order there.
class ComponentMenuPathAttribute : public zemra::Attribute {
  ZEMRA_CLASS(ComponentMenuPathAttribute, zemra::Attribute)

 public:
  explicit ComponentMenuPathAttribute(zemra::String* menuPath, int32_t order = 0)
      : menuPath(menuPath), order(order) {}
  zemra::Ref<zemra::String> menuPath;
  int32_t order;
};

// A command of the component's context menu.
class ContextCommandAttribute : public zemra::Attribute {
  ZEMRA_CLASS(ContextCommandAttribute, zemra::Attribute)

 public:
  explicit ContextCommandAttribute(zemra::String* itemName) : itemName(itemName) {}
  zemra::Ref<zemra::String> itemName;
};

// Screen effects that run before transparent geometry, and those that turn HDR into LDR.
class ImageEffectOpaque : public zemra::Attribute {
  ZEMRA_CLASS(ImageEffectOpaque, zemra::Attribute)
};
class ImageEffectTransformsToLDR : public zemra::Attribute {
  ZEMRA_CLASS(ImageEffectTransformsToLDR, zemra::Attribute)
};

// Field-less markers on members of game and kit classes and of the engine API; they carry no behaviour.
class MemberMarkerAttribute : public zemra::Attribute {
  ZEMRA_CLASS(MemberMarkerAttribute, zemra::Attribute)
};
class ConstructorMarkerAttribute : public zemra::Attribute {
  ZEMRA_CLASS(ConstructorMarkerAttribute, zemra::Attribute)
};
class GameObjectMemberMarkerAttribute : public zemra::Attribute {
  ZEMRA_CLASS(GameObjectMemberMarkerAttribute, zemra::Attribute)
};
class UnusedMarkerAttribute : public zemra::Attribute {
  ZEMRA_CLASS(UnusedMarkerAttribute, zemra::Attribute)
};
class MarkerAttribute : public zemra::Attribute {
  ZEMRA_CLASS(MarkerAttribute, zemra::Attribute)
};

}  // namespace OrvexEngine
