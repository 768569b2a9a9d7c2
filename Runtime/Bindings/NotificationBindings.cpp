#include "Runtime/Bindings/NotificationBindings.h"

#include <string>

#include "Runtime/Platform/Notifications.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace {
LocalNotificationHolder* HolderOf(const OrvexEngine::LocalNotification* notification) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the managed field holds the holder's address
  return notification != nullptr
             ? reinterpret_cast<LocalNotificationHolder*>(notification->GetNativeNotification())
             : nullptr;
}
}  // namespace

namespace LocalNotificationBindings {

void InitWrapper(OrvexEngine::LocalNotification* self) {
  self->SetNativeNotification(reinterpret_cast<intptr_t>(LocalNotificationHolder::Create()));
}

void Destroy(OrvexEngine::LocalNotification* self) {
  LocalNotificationHolder* holder = HolderOf(self);
  if (holder == nullptr) return;
  self->SetNativeNotification(0);
  LocalNotificationHolder::Release(holder);
}

void SetFireDate(OrvexEngine::LocalNotification* self, double secondsSinceReferenceDate) {
  if (LocalNotificationHolder* holder = HolderOf(self)) holder->SetFireDate(secondsSinceReferenceDate);
}

void set_alertBody(OrvexEngine::LocalNotification* self, zemra::String* value) {
  LocalNotificationHolder* holder = HolderOf(self);
  if (holder == nullptr) return;
  if (value == nullptr) {
    holder->SetAlertBody(nullptr);
    return;
  }
  holder->SetAlertBody(Scripting::StringToCpp(value).c_str());
}

}  // namespace LocalNotificationBindings

namespace NotificationServicesBindings {

void ScheduleLocalNotification(OrvexEngine::LocalNotification* notification) {
  Scripting::RequireNonNull(notification);
  if (const LocalNotificationHolder* holder = HolderOf(notification)) holder->Schedule();
}

void CancelAllLocalNotifications() {
  ::CancelAllLocalNotifications();
}

void ClearLocalNotifications() {
  ClearLocalNotificationList();
}

void ClearRemoteNotifications() {
  ClearRemoteNotificationList();
}

void RegisterForRemoteNotificationTypes(OrvexEngine::RemoteNotificationType types) {
  ::RegisterForRemoteNotificationTypes(static_cast<int>(types));
}

}  // namespace NotificationServicesBindings
