#include "Runtime/Objects/UserAuthorizationManager.h"

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"

namespace {

// Hidden from the scene's listings; the dialog is the engine's own.
constexpr int kDialogHideFlags = 1;

}  // namespace

void UserAuthorizationManager::CompletePendingOperation() {
  AsyncOperation* operation = m_PendingOperation;
  m_PendingOperation = nullptr;  // taken first: the completion may start a new request
  if (operation == nullptr) return;
  operation->InvokeCompletionCallback();
  operation->Release();
}

void UserAuthorizationManager::RequestUserAuthorization(int modes, AsyncOperation* operation) {
  CompletePendingOperation();
  if (operation != nullptr) operation->Retain();
  m_PendingOperation = operation;
  m_RequestedModes = modes;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(int reply) {
  if (reply == 1) m_GrantedModes |= m_RequestedModes;
  m_RequestedModes = 0;
  CompletePendingOperation();
}

Object* UserAuthorizationManager::GetAuthorizationDialog() {
  Object* dialog = InstanceIDToObject(m_DialogInstanceID);
  if (!HasPendingRequest()) {
    m_DialogInstanceID = 0;
    if (dialog != nullptr) DestroyObjectImmediate(dialog);
    return nullptr;
  }
  // Made again when someone else destroyed it while the request was pending.
  if (dialog == nullptr || !Object::IsDerivedFrom(dialog->GetClassID(), ClassID::GameObject)) {
    Orvex::GameObject& created = CreateGameObject("", {"Transform", "UserAuthorizationDialog"});
    created.SetHideFlags(kDialogHideFlags);
    m_DialogInstanceID = created.GetInstanceID();
    dialog = &created;
  }
  return static_cast<Orvex::GameObject*>(dialog)->QueryComponentExactClassID(ClassID::ScriptBehaviour);
}

UserAuthorizationManager& GetUserAuthorizationManager() {
  static UserAuthorizationManager manager;
  return manager;
}
