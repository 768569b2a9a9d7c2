#include "Runtime/Objects/Collider.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/GameObject.h"

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Material, "m_Material");
  transfer.Transfer(m_IsTrigger, "m_IsTrigger");
  transfer.Transfer(m_Enabled, "m_Enabled");
  transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(Collider)

void BoxCollider::SetDefaults() {
  Super::SetDefaults();
  m_Size = Vector3f::one;
  m_Center = Vector3f::zero;
}

template <class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Size, "m_Size");
  transfer.Transfer(m_Center, "m_Center");
}
ORVEX_IMPLEMENT_TRANSFER(BoxCollider)

template <class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Radius, "m_Radius");
  transfer.Transfer(m_Center, "m_Center");
}
ORVEX_IMPLEMENT_TRANSFER(SphereCollider)

template <class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Radius, "m_Radius");
  transfer.Transfer(m_Height, "m_Height");
  transfer.Transfer(m_Direction, "m_Direction");
  transfer.Transfer(m_Center, "m_Center");
}
ORVEX_IMPLEMENT_TRANSFER(CapsuleCollider)

void MeshCollider::SetDefaults() {
  Super::SetDefaults();
  Orvex::GameObject* gameObject = GetGameObject();
  if (gameObject == nullptr) return;
  const PPtr<Mesh> filterMesh = GetMeshFilterMesh(*gameObject);
  if (filterMesh.GetInstanceID() != 0) m_Mesh = filterMesh;
}

template <class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Convex, "m_Convex");
  transfer.Align();
  transfer.Transfer(m_Mesh, "m_Mesh");
}
ORVEX_IMPLEMENT_TRANSFER(MeshCollider)
