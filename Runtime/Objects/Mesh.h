#pragma once

#include "Runtime/Objects/NamedObject.h"

// STAND-IN for meshes until their subsystem is written: a named asset with its class ID, so that mesh
// filters, colliders, the built-in resources and the asset collector can refer to it. Meshes are leaves for
// the asset collector.
class Mesh : public NamedObject {
  ORVEX_CLASS(Mesh, NamedObject)

 public:
  Mesh(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
  bool IsExemptClass() const override { return true; }
};
