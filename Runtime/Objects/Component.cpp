#include "Runtime/Objects/Component.h"

#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/GameObject.h"

namespace Orvex {

template <class TransferFunction>
void Component::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  if ((transfer.GetOptions() & kSkipComponentLinks) == 0)
    transfer.Transfer(m_GameObject, "m_GameObject", kComponentLinkMetaFlags);
}
ORVEX_IMPLEMENT_TRANSFER(Component)

GameObject* Component::GetGameObject() const {
  return m_GameObject.Get();
}

int Component::GetGameObjectInstanceID() const {
  return m_GameObject.GetInstanceID();
}

void Component::SetGameObjectInternal(GameObject* gameObject) {
  m_GameObject = gameObject;
}

void Component::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  GetGameObject();
}

void Component::CheckConsistency() {
  Super::CheckConsistency();
  GameObject* gameObject = GetGameObject();
  if (gameObject == nullptr || gameObject->GetComponentIndex(this) != -1) return;
  const std::string message =
      FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName());
  DebugLogMessage(message.c_str(), 0, "", 1345, kModeError, gameObject->GetInstanceID());
  gameObject->AddComponentInternal(this);
}

const char* Component::GetName() const {
  const GameObject* gameObject = GetGameObject();
  return gameObject != nullptr ? gameObject->GetName() : GetClassName();
}

void Component::SetName(const char* name) {
  if (GameObject* gameObject = GetGameObject()) gameObject->SetName(name);
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data) {
  if (GameObject* gameObject = GetGameObject()) gameObject->SendMessageAny(message, data);
}

}  // namespace Orvex
