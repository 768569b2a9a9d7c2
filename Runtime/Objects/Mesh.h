#pragma once

#include "Runtime/Objects/NamedObject.h"

// STAND-IN for meshes and materials until their subsystems are written: named assets with their class IDs,
// so that mesh filters, renderers, the built-in resources and the asset collector can refer to them. Meshes
// are leaves for the asset collector.
class Mesh : public NamedObject {
  ORVEX_CLASS(Mesh, NamedObject)

 public:
  Mesh(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
  bool IsExemptClass() const override { return true; }
};

namespace Orvex {

class Material : public NamedObject {
  ORVEX_CLASS(Material, NamedObject)

 public:
  Material(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

}  // namespace Orvex
