#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The engine's bridge to the system's notifications: scripts build and schedule local notifications and
// register for remote (push) ones; the shell hands over what the system delivers. Received notifications
// stay in two lists until scripts clear them. Main thread only.

// A local notification as the system holds it.
struct LocalNotification {
  std::optional<double> fireDate;  // seconds after 1 January 2001, 00:00:00 UTC
  std::optional<std::string> alertBody;
};

// The system's notification service. The default keeps what is scheduled (this platform delivers none)
// and answers a push registration with a failure, as there is no push service.
class NotificationShell {
 public:
  virtual ~NotificationShell() = default;
  virtual bool HasLocalNotifications() const { return true; }
  virtual void Schedule(const LocalNotification& notification) { m_Scheduled.push_back(notification); }
  virtual bool AnswersScheduledLocalNotifications() const { return true; }
  virtual void CancelAllLocalNotifications() { m_Scheduled.clear(); }
  virtual void RegisterForRemoteNotifications(int types);
  const std::vector<LocalNotification>& Scheduled() const { return m_Scheduled; }

 private:
  std::vector<LocalNotification> m_Scheduled;
};
NotificationShell& GetNotificationShell();
void SetNotificationShell(NotificationShell* shell);

// One script LocalNotification's native side; holds nothing when the system has no local notifications,
// and then every operation does nothing.
class LocalNotificationHolder {
 public:
  static LocalNotificationHolder* Create();
  // Frees the holder; nothing for null.
  static void Release(LocalNotificationHolder* holder);

  void SetFireDate(double secondsSinceReferenceDate);
  void SetAlertBody(const char* text);
  void Schedule() const;
  const std::optional<LocalNotification>& Held() const { return m_Notification; }

 private:
  std::optional<LocalNotification> m_Notification;
};

struct RemoteNotification {
  std::string alertBody;
  bool hasAction = true;
  int32_t applicationIconBadgeNumber = 0;
  std::string soundName;
  // The payload's top-level entries other than "aps", as a JSON object text; none when there are none.
  std::optional<std::string> userInfo;

  // Reads a push payload (a JSON object of at most kMaxPayloadBytes). False for anything else.
  static bool Parse(const std::string& payload, RemoteNotification& out);
  static constexpr size_t kMaxPayloadBytes = 65536;
};

// Internal calls.
void CancelAllLocalNotifications();
void ClearLocalNotificationList();
void ClearRemoteNotificationList();
void RegisterForRemoteNotificationTypes(int types);

// The shell's entry points.
void AddReceivedLocalNotification(const LocalNotification& notification);
// A payload that is not a JSON object is reported and dropped.
void AddReceivedRemoteNotification(const std::string& payload);
void DidRegisterForRemoteNotifications(const std::vector<uint8_t>& token);
// Null or empty: "unknown error".
void DidFailToRegisterForRemoteNotifications(const char* description);

// What scripts read.
const std::vector<LocalNotification>& GetReceivedLocalNotifications();
const std::vector<RemoteNotification>& GetReceivedRemoteNotifications();
const std::optional<std::vector<uint8_t>>& GetRemoteNotificationDeviceToken();
const std::string& GetRemoteNotificationError();
