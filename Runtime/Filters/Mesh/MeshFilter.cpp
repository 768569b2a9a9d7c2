#include "Runtime/Filters/Mesh/MeshFilter.h"

#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Persistence/FieldRenameRegistry.h"

namespace {

constexpr uint32_t kMeshReferenceMetaFlags = 0x800;

PPtr<Mesh> MeshOfFilter(Orvex::GameObject& gameObject) {
  auto* filter = static_cast<MeshFilter*>(gameObject.QueryComponentExactClassID(ClassID::MeshFilter));
  return filter != nullptr ? filter->GetSharedMesh() : PPtr<Mesh>();
}

Mesh* CreateRuntimeMesh() {
  return static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
}

}  // namespace

void MeshFilter::InitializeClass() {
  Orvex::GameObject::RegisterMessageHandler(ClassID::MeshFilter, kDidAddComponent, &OnDidAddComponent,
                                            ClassID::Component);
  RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
  SetMeshFilterMeshFunction(&MeshOfFilter);
}

void MeshFilter::CleanupClass() {
  SetMeshFilterMeshFunction(nullptr);
}

void MeshFilter::OnDidAddComponent(Object* receiver, int, MessageData&) {
  static_cast<MeshFilter&>(*receiver).AssignMeshToRenderer();
}

void MeshFilter::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh) {
  m_Mesh = mesh;
  Orvex::GameObject* gameObject = GetGameObject();
  if (gameObject == nullptr) return;
  if (auto* renderer =
          static_cast<MeshRenderer*>(gameObject->QueryComponentExactClassID(ClassID::MeshRenderer)))
    renderer->SetSharedMesh(m_Mesh);
}

void MeshFilter::AssignMeshToRenderer() {
  Orvex::GameObject* gameObject = GetGameObject();
  if (gameObject == nullptr) return;
  auto* renderer = static_cast<MeshRenderer*>(gameObject->QueryComponentExactClassID(ClassID::MeshRenderer));
  if (renderer != nullptr && !(renderer->GetSharedMesh() == m_Mesh)) renderer->SetSharedMesh(m_Mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh() {
  Mesh* mesh = InstantiateMeshForOwner(m_Mesh, *this);
  if (mesh != nullptr && mesh->GetInstanceID() != m_Mesh.GetInstanceID()) SetSharedMesh(mesh);
  return mesh;
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh) {
  SetSharedMesh(mesh);
}

Mesh* InstantiateMeshForOwner(Mesh* mesh, Object& owner) {
  if (mesh != nullptr && mesh->GetOwner() == owner.GetInstanceID()) return mesh;
  if (!IsWorldPlaying())
    ErrorStringObject(
        "Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please "
        "use "
        "MeshFilter.sharedMesh instead.",
        &owner);
  if (mesh != nullptr && mesh->GetVertexData().GetDataSize() > 0) {
    Mesh* copy = CreateRuntimeMesh();
    CopySerialized(*mesh, *copy);
    copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
    copy->SetOwner(owner.GetInstanceID());
    return copy;
  }
  if (mesh == nullptr) mesh = CreateRuntimeMesh();
  mesh->Reset();
  mesh->SetName(owner.GetName());
  mesh->SetOwner(owner.GetInstanceID());
  mesh->AwakeFromLoad(kAwakeCreatedOrCloned);
  return mesh;
}

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Mesh, "m_Mesh", kMeshReferenceMetaFlags);
}
ORVEX_IMPLEMENT_TRANSFER(MeshFilter)
