#pragma once

#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/Notifications.h"

// The native side of OrvexEngine.LocalNotification and NotificationServices: the platform's notifications.
namespace LocalNotificationBindings {
void InitWrapper(OrvexEngine::LocalNotification* self);
void Destroy(OrvexEngine::LocalNotification* self);
void SetFireDate(OrvexEngine::LocalNotification* self, double secondsSinceReferenceDate);
void set_alertBody(OrvexEngine::LocalNotification* self, zemra::String* value);
}  // namespace LocalNotificationBindings

namespace NotificationServicesBindings {
// System.NullReferenceException "(null)" for a null notification.
void ScheduleLocalNotification(OrvexEngine::LocalNotification* notification);
void CancelAllLocalNotifications();
void ClearLocalNotifications();
void ClearRemoteNotifications();
void RegisterForRemoteNotificationTypes(OrvexEngine::RemoteNotificationType types);
}  // namespace NotificationServicesBindings
