#pragma once

#include "Runtime/Objects/ConstantString.h"
#include "Runtime/Objects/EditorExtension.h"

// The base of the assets that carry a name of their own (materials, meshes, textures, fonts, clips, ...).
// Game objects keep their names themselves and components take their game object's name.
class NamedObject : public EditorExtension {
  ORVEX_CLASS(NamedObject, EditorExtension)
  ORVEX_DECLARE_TRANSFER

 public:
  NamedObject(MemLabel label, ObjectCreationMode) : EditorExtension(label) {}

  const char* GetName() const override { return m_Name.c_str(); }
  // An equal text changes nothing (no new copy); null names the object "".
  void SetName(const char* name) override;

 private:
  ConstantString m_Name;  // "" after construction; copies are charged to the object's label
};
