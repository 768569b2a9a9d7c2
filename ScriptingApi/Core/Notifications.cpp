#include "ScriptingApi/Core/Notifications.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<void(LocalNotification*)> s_NotificationInit(
    "OrvexEngine.LocalNotification::InitWrapper()");
zemra::InternalCallSite<void(LocalNotification*)> s_NotificationDestroy(
    "OrvexEngine.LocalNotification::Destroy()");
zemra::InternalCallSite<void(LocalNotification*, double)> s_NotificationFireDate(
    "OrvexEngine.LocalNotification::SetFireDate(System.Double)");
zemra::InternalCallSite<void(LocalNotification*, zemra::String*)> s_NotificationAlertBody(
    "OrvexEngine.LocalNotification::set_alertBody(System.String)");
zemra::InternalCallSite<void(LocalNotification*)> s_ScheduleLocal(
    "OrvexEngine.NotificationServices::ScheduleLocalNotification(OrvexEngine.LocalNotification)");
zemra::InternalCallSite<void()> s_CancelAllLocal(
    "OrvexEngine.NotificationServices::CancelAllLocalNotifications()");
zemra::InternalCallSite<void()> s_ClearLocal("OrvexEngine.NotificationServices::ClearLocalNotifications()");
zemra::InternalCallSite<void()> s_ClearRemote("OrvexEngine.NotificationServices::ClearRemoteNotifications()");
zemra::InternalCallSite<void(RemoteNotificationType)> s_RegisterRemote(
    "OrvexEngine.NotificationServices::RegisterForRemoteNotificationTypes(OrvexEngine."
    "RemoteNotificationType)");
}  // namespace

LocalNotification::LocalNotification() {
  InitWrapper();
}

// Nothing may leave a destructor: without an engine notification there is nothing to release.
LocalNotification::~LocalNotification() {
  if (m_Ptr != 0) Destroy();
}

void LocalNotification::set_alertBody(zemra::String* value) {
  s_NotificationAlertBody(this, value);
}
void LocalNotification::SetFireDate(double secondsSinceReferenceDate) {
  s_NotificationFireDate(this, secondsSinceReferenceDate);
}
void LocalNotification::InitWrapper() {
  s_NotificationInit(this);
}
void LocalNotification::Destroy() {
  s_NotificationDestroy(this);
}

void NotificationServices::ScheduleLocalNotification(LocalNotification* notification) {
  s_ScheduleLocal(notification);
}
void NotificationServices::CancelAllLocalNotifications() {
  s_CancelAllLocal();
}
void NotificationServices::ClearLocalNotifications() {
  s_ClearLocal();
}
void NotificationServices::ClearRemoteNotifications() {
  s_ClearRemote();
}
void NotificationServices::RegisterForRemoteNotificationTypes(RemoteNotificationType notificationTypes) {
  s_RegisterRemote(notificationTypes);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::RemoteNotificationType, "OrvexEngine", "RemoteNotificationType") {}
ZEMRA_REFLECT(OrvexEngine::LocalNotification, "OrvexEngine", "LocalNotification") {
  r.Field("notificationWrapper", &OrvexEngine::LocalNotification::m_Ptr, zemra::kFieldPrivate);
}
