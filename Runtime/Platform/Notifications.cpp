#include "Runtime/Platform/Notifications.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "Runtime/Core/Log/Log.h"

namespace {

using Json = nlohmann::json;

struct NotificationState {
  std::vector<LocalNotification> receivedLocal;
  std::vector<RemoteNotification> receivedRemote;
  std::optional<std::vector<uint8_t>> deviceToken;
  std::string registrationError;
};

NotificationState& Notifications() {
  static NotificationState state;
  return state;
}

NotificationShell* g_InstalledShell = nullptr;

int32_t ClampToInt32(const Json& value) {
  if (value.is_number_unsigned()) {
    return static_cast<int32_t>(
        std::min<uint64_t>(value.get<uint64_t>(), std::numeric_limits<int32_t>::max()));
  }
  if (value.is_number_integer()) {
    const int64_t number = value.get<int64_t>();
    return static_cast<int32_t>(std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  }
  return 0;
}

bool Truth(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0.0;
  return false;
}

void ReadAps(const Json& aps, RemoteNotification& out) {
  if (!aps.is_object()) return;
  if (const auto alert = aps.find("alert"); alert != aps.end()) {
    if (alert->is_object()) {
      if (const auto body = alert->find("body"); body != alert->end() && body->is_string())
        out.alertBody = body->get<std::string>();
      if (const auto show = alert->find("show-view"); show != alert->end()) out.hasAction = Truth(*show);
    } else if (alert->is_string()) {
      out.alertBody = alert->get<std::string>();
    }
  }
  if (const auto badge = aps.find("badge"); badge != aps.end())
    out.applicationIconBadgeNumber = ClampToInt32(*badge);
  if (const auto sound = aps.find("sound"); sound != aps.end() && sound->is_string())
    out.soundName = sound->get<std::string>();
}

}  // namespace

void NotificationShell::RegisterForRemoteNotifications(int /*types*/) {
  DidFailToRegisterForRemoteNotifications("remote notifications are not available on this platform");
}

NotificationShell& GetNotificationShell() {
  static NotificationShell headless;
  return g_InstalledShell != nullptr ? *g_InstalledShell : headless;
}

void SetNotificationShell(NotificationShell* shell) {
  g_InstalledShell = shell;
}

LocalNotificationHolder* LocalNotificationHolder::Create() {
  auto* holder = new LocalNotificationHolder();
  if (GetNotificationShell().HasLocalNotifications()) holder->m_Notification.emplace();
  return holder;
}

void LocalNotificationHolder::Release(LocalNotificationHolder* holder) {
  delete holder;
}

void LocalNotificationHolder::SetFireDate(double secondsSinceReferenceDate) {
  if (m_Notification) m_Notification->fireDate = secondsSinceReferenceDate;
}

void LocalNotificationHolder::SetAlertBody(const char* text) {
  if (!m_Notification) return;
  if (text == nullptr)
    m_Notification->alertBody.reset();
  else
    m_Notification->alertBody = text;
}

void LocalNotificationHolder::Schedule() const {
  if (m_Notification) GetNotificationShell().Schedule(*m_Notification);
}

bool RemoteNotification::Parse(const std::string& payload, RemoteNotification& out) {
  out = RemoteNotification();
  if (payload.size() > kMaxPayloadBytes) return false;
  const Json document = Json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return false;
  Json userInfo = Json::object();
  for (const auto& [key, value] : document.items()) {
    if (key == "aps")
      ReadAps(value, out);
    else
      userInfo[key] = value;
  }
  if (!userInfo.empty()) out.userInfo = userInfo.dump(-1, ' ', false, Json::error_handler_t::replace);
  return true;
}

void CancelAllLocalNotifications() {
  NotificationShell& shell = GetNotificationShell();
  if (shell.AnswersScheduledLocalNotifications()) shell.CancelAllLocalNotifications();
}

void ClearLocalNotificationList() {
  Notifications().receivedLocal.clear();
}

void ClearRemoteNotificationList() {
  Notifications().receivedRemote.clear();
}

void RegisterForRemoteNotificationTypes(int types) {
  NotificationState& state = Notifications();
  state.registrationError.clear();
  state.deviceToken.reset();
  GetNotificationShell().RegisterForRemoteNotifications(types);
}

void AddReceivedLocalNotification(const LocalNotification& notification) {
  Notifications().receivedLocal.push_back(notification);
}

void AddReceivedRemoteNotification(const std::string& payload) {
  RemoteNotification notification;
  if (!RemoteNotification::Parse(payload, notification)) {
    ErrorString("Received a remote notification whose payload is not a JSON object; it is dropped");
    return;
  }
  Notifications().receivedRemote.push_back(std::move(notification));
}

void DidRegisterForRemoteNotifications(const std::vector<uint8_t>& token) {
  Notifications().deviceToken = token;
}

void DidFailToRegisterForRemoteNotifications(const char* description) {
  Notifications().registrationError =
      description != nullptr && description[0] != '\0' ? description : "unknown error";
}

const std::vector<LocalNotification>& GetReceivedLocalNotifications() {
  return Notifications().receivedLocal;
}

const std::vector<RemoteNotification>& GetReceivedRemoteNotifications() {
  return Notifications().receivedRemote;
}

const std::optional<std::vector<uint8_t>>& GetRemoteNotificationDeviceToken() {
  return Notifications().deviceToken;
}

const std::string& GetRemoteNotificationError() {
  return Notifications().registrationError;
}
