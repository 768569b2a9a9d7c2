#pragma once

#include "Runtime/Objects/PPtr.h"

// Meshes are written above the object model; its renderer and collider stand-ins refer to them by this
// declaration alone.
class Mesh;
template <>
struct ReferencedClassName<Mesh> {
  static const char* Get() { return "Mesh"; }
};
