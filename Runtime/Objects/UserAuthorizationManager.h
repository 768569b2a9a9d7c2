#pragma once

#include <cstdint>

class AsyncOperation;
class Object;

// The application's user-authorisation state (camera 1, microphone 2): what is granted, what a pending
// request asks for, the operation that completes when the user replies, and the dialog game object shown
// meanwhile. One process-wide record; main thread only.
class UserAuthorizationManager {
 public:
  enum Mode : int { kWebCam = 1, kMicrophone = 2 };

  int GetGrantedModes() const { return m_GrantedModes; }
  // The modes of the pending request; 0 when none is pending.
  int GetRequestedModes() const { return m_RequestedModes; }
  bool HasPendingRequest() const { return m_RequestedModes != 0; }

  // Starts a request for the modes; the manager takes a reference to the operation (which may be null)
  // and completes it when the reply comes. A request still pending is completed first.
  void RequestUserAuthorization(int modes, AsyncOperation* operation);
  // With reply 1 the requested modes are granted. Either way the request ends: its operation's completion
  // runs once and the manager's reference is released.
  void ReplyToUserAuthorizationRequest(int reply);
  // Asked on each pass of the immediate-mode GUI. While a request is pending: the script component of the
  // dialog game object, which is made on first need; otherwise the dialog is destroyed and null returned.
  Object* GetAuthorizationDialog();

 private:
  void CompletePendingOperation();

  int m_GrantedModes = kWebCam | kMicrophone;
  int m_RequestedModes = 0;
  AsyncOperation* m_PendingOperation = nullptr;  // one reference held while set
  int32_t m_DialogInstanceID = 0;
};

UserAuthorizationManager& GetUserAuthorizationManager();
