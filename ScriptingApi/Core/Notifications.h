#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// The kinds of remote alert an application asks for, as the system numbers them.
enum class RemoteNotificationType : int32_t {
  None = 0,
  Badge = 1,
  Sound = 2,
  Alert = 4,
};

// One notification the system shows at its fire date. Holds the engine's notification from construction
// until it is collected.
class LocalNotification : public zemra::Object {
  ZEMRA_CLASS(LocalNotification, zemra::Object)

 public:
  LocalNotification();
  // The finalizer: releases the engine's notification.
  ~LocalNotification() override;

  // Null shows no text.
  void set_alertBody(zemra::String* value);
  // Seconds since 2001-01-01 00:00:00 UTC (the system's reference date); negative and fractional values are
  // taken as they are.
  void SetFireDate(double secondsSinceReferenceDate);

  intptr_t GetNativeNotification() const { return m_Ptr; }
  void SetNativeNotification(intptr_t notification) { m_Ptr = notification; }

  // The internal calls behind the constructor and the finalizer; a second Destroy does nothing.
  void InitWrapper();
  void Destroy();

 private:
  intptr_t m_Ptr = 0;
};

// Scheduling and clearing of local notifications, and registration for remote ones.
class NotificationServices {
 public:
  NotificationServices() = delete;
  // A null notification raises System.NullReferenceException.
  static void ScheduleLocalNotification(LocalNotification* notification);
  static void CancelAllLocalNotifications();
  static void ClearLocalNotifications();
  static void ClearRemoteNotifications();
  static void RegisterForRemoteNotificationTypes(RemoteNotificationType notificationTypes);
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::RemoteNotificationType);
