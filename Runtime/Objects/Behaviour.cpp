#include "Runtime/Objects/Behaviour.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"

namespace {

// The meta flags the engine's files carry on "m_Enabled".
constexpr uint32_t kEnabledMetaFlags = 0x101;

}  // namespace

template <class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
  transfer.Align();
}
// Behaviours written in other libraries (script behaviours) run these from their own transfers; an optimised
// build would otherwise inline them away here.
template void Behaviour::Transfer(BinaryWriteTransfer& transfer);
template void Behaviour::Transfer(BinaryReadTransfer& transfer);
template void Behaviour::Transfer(PPtrRemapTransfer& transfer);
template void Behaviour::Transfer(TypeTreeTransfer& transfer);

void Behaviour::TransferWrite(BinaryWriteTransfer& transfer) {
  Transfer(transfer);
}

void Behaviour::TransferRead(BinaryReadTransfer& transfer) {
  Transfer(transfer);
}

void Behaviour::TransferRemap(PPtrRemapTransfer& transfer) {
  Transfer(transfer);
}

// The root of a type tree is named after the class whose transfer describes the fields: subclasses that
// add no fields of their own (GUI layers, flare layers, audio behaviours...) are described as "Behaviour",
// as the engine's files have them.
void Behaviour::TransferTypeTree(TypeTreeTransfer& transfer) {
  TypeTree* node = transfer.GetCurrentNode();
  if (node != nullptr && node->m_Father == nullptr) node->m_Type = GetClassStringStatic();
  Transfer(transfer);
}

void Behaviour::InitializeClass() {
  CreateBehaviourManagers();
}

void Behaviour::CleanupClass() {
  DestroyBehaviourManagers();
}

bool Behaviour::IsGameObjectActive() const {
  const Orvex::GameObject* gameObject = GetGameObject();
  return gameObject != nullptr && gameObject->IsActive();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled == GetEnabled()) return;
  m_Enabled = enabled ? 1 : 0;
  UpdateEnabledState(IsGameObjectActive());
}

// The flag is set before the subclass runs, so a behaviour that disables itself from inside AddToManager
// (a script whose Awake fails) leaves its managers again at once and the flag stays true to the lists.
void Behaviour::UpdateEnabledState(bool active) {
  const bool shouldBeAdded = active && GetEnabled();
  if (shouldBeAdded == m_IsAddedToManager) return;
  m_IsAddedToManager = shouldBeAdded;
  if (shouldBeAdded)
    AddToManager();
  else
    RemoveFromManager();
}

void Behaviour::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  UpdateEnabledState(IsGameObjectActive());
}

void Behaviour::Deactivate(int /*operation*/) {
  if (!m_IsAddedToManager) return;
  m_IsAddedToManager = false;
  RemoveFromManager();
}
