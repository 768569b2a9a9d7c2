#pragma once

namespace Orvex {
class GameObject;
}

// GameObject.CreatePrimitive: a ready game object of a built-in shape with its mesh, a matching collider
// and a mesh renderer with the default material.
enum PrimitiveType : unsigned {
  kPrimitiveSphere = 0,
  kPrimitiveCapsule = 1,
  kPrimitiveCylinder = 2,
  kPrimitiveCube = 3,
  kPrimitivePlane = 4,
  kPrimitiveQuad = 5,
};

// Null, creating nothing, for a type above 5.
Orvex::GameObject* CreatePrimitive(unsigned type);
