#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/MeshReference.h"
#include "Runtime/Objects/PPtr.h"

// STAND-IN for the colliders until physics is written: their shapes as stored values, so that primitives
// can be built and the asset collector can follow a collider's references. Nothing collides.
class Collider : public Orvex::Component {
  ORVEX_CLASS(Collider, Component)
  ORVEX_DECLARE_TRANSFER

 public:
  explicit Collider(MemLabel label) : Component(label) {}

  static void InitializeClass() {}
  static void CleanupClass() {}

  // The physic material (its class comes with physics).
  PPtr<Object> GetMaterial() const { return m_Material; }
  void SetMaterial(PPtr<Object> material) { m_Material = material; }

 private:
  PPtr<Object> m_Material;
  bool m_IsTrigger = false;
  bool m_Enabled = true;
};

class BoxCollider : public Collider {
  ORVEX_CLASS(BoxCollider, Collider)
  ORVEX_DECLARE_TRANSFER

 public:
  BoxCollider(MemLabel label, ObjectCreationMode) : Collider(label) {}
  // A unit box at the centre, the size of the built-in cube.
  void SetDefaults() override;

  Vector3f GetSize() const { return m_Size; }

 private:
  Vector3f m_Size = Vector3f::one;
  Vector3f m_Center = Vector3f::zero;
};

class SphereCollider : public Collider {
  ORVEX_CLASS(SphereCollider, Collider)
  ORVEX_DECLARE_TRANSFER

 public:
  SphereCollider(MemLabel label, ObjectCreationMode) : Collider(label) {}

 private:
  float m_Radius = 0.5f;
  Vector3f m_Center = Vector3f::zero;
};

class CapsuleCollider : public Collider {
  ORVEX_CLASS(CapsuleCollider, Collider)
  ORVEX_DECLARE_TRANSFER

 public:
  CapsuleCollider(MemLabel label, ObjectCreationMode) : Collider(label) {}

  float GetHeight() const { return m_Height; }
  void SetHeight(float height) { m_Height = height; }

 private:
  float m_Radius = 0.5f;
  float m_Height = 1.0f;
  int m_Direction = 1;
  Vector3f m_Center = Vector3f::zero;
};

class MeshCollider : public Collider {
  ORVEX_CLASS(MeshCollider, Collider)
  ORVEX_DECLARE_TRANSFER

 public:
  MeshCollider(MemLabel label, ObjectCreationMode) : Collider(label) {}

  static void InitializeClass() {}
  static void CleanupClass() {}

  // Takes the mesh of the game object's mesh filter.
  void SetDefaults() override;

  PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
  void SetSharedMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }

 private:
  bool m_Convex = false;
  PPtr<Mesh> m_Mesh;
};
