#include <gtest/gtest.h>

#include "Runtime/Platform/Notifications.h"
#include "Tests/Support/LogCapture.h"

namespace {

class NotificationTest : public testing::Test {
 protected:
  void TearDown() override {
    ClearLocalNotificationList();
    ClearRemoteNotificationList();
  }
};

TEST(RemoteNotification, PayloadsFillTheRecord) {
  struct Case {
    const char* payload;
    const char* alertBody;
    bool hasAction;
    int badge;
    const char* sound;
    const char* userInfo;  // null: none
  };
  const Case cases[] = {
      {R"({"aps": {"alert": "Hello", "badge": 3, "sound": "ping"}})", "Hello", true, 3, "ping", nullptr},
      {R"({"aps": {"alert": {"title": "t"}}})", "", true, 0, "", nullptr},
      {R"({"aps": {"alert": {"body": "B", "show-view": false}}, "match": 7})", "B", false, 0, "",
       R"({"match":7})"},
      {R"({"id": "x", "n": [1]})", "", true, 0, "", R"({"id":"x","n":[1]})"},
      {R"({"aps": {"badge": 99999999999}})", "", true, 2147483647, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    RemoteNotification record;
    ASSERT_TRUE(RemoteNotification::Parse(c.payload, record));
    EXPECT_EQ(c.alertBody, record.alertBody);
    EXPECT_EQ(c.hasAction, record.hasAction);
    EXPECT_EQ(c.badge, record.applicationIconBadgeNumber);
    EXPECT_EQ(c.sound, record.soundName);
    EXPECT_EQ(c.userInfo != nullptr, record.userInfo.has_value());
    if (c.userInfo != nullptr && record.userInfo) {
      EXPECT_EQ(c.userInfo, *record.userInfo);
    }
  }
  RemoteNotification record;
  EXPECT_FALSE(RemoteNotification::Parse("[1]", record));
  EXPECT_FALSE(RemoteNotification::Parse("{\"aps\":", record));
  EXPECT_FALSE(RemoteNotification::Parse(std::string(RemoteNotification::kMaxPayloadBytes + 1, ' '), record));
}

TEST_F(NotificationTest, ReceivedNotificationsStayUntilCleared) {
  AddReceivedRemoteNotification(R"({"aps": {"alert": "a"}})");
  AddReceivedRemoteNotification(R"({"aps": {"alert": "a"}})");
  AddReceivedLocalNotification({1.0, std::string("local")});
  {
    LogCapture log;
    AddReceivedRemoteNotification("not json");
    EXPECT_TRUE(log.Contains("not a JSON object"));
  }
  EXPECT_EQ(2u, GetReceivedRemoteNotifications().size());
  ClearRemoteNotificationList();
  EXPECT_TRUE(GetReceivedRemoteNotifications().empty());
  EXPECT_EQ(1u, GetReceivedLocalNotifications().size());
  ClearRemoteNotificationList();
  ClearLocalNotificationList();
  EXPECT_TRUE(GetReceivedLocalNotifications().empty());
}

class RecordingCenter : public NotificationShell {
 public:
  bool HasLocalNotifications() const override { return hasLocal; }
  bool AnswersScheduledLocalNotifications() const override { return answers; }
  void CancelAllLocalNotifications() override { ++cancels; }
  void RegisterForRemoteNotifications(int types) override { registered = types; }
  bool hasLocal = true;
  bool answers = true;
  int cancels = 0;
  int registered = 0;
};

TEST_F(NotificationTest, LocalNotificationsAreBuiltAndScheduled) {
  RecordingCenter center;
  SetNotificationShell(&center);
  LocalNotificationHolder* holder = LocalNotificationHolder::Create();
  holder->SetFireDate(600.0);
  holder->SetAlertBody("Your hero is rested");
  holder->Schedule();
  holder->SetAlertBody(nullptr);
  EXPECT_FALSE(holder->Held()->alertBody.has_value());
  LocalNotificationHolder::Release(holder);
  CancelAllLocalNotifications();
  center.answers = false;
  CancelAllLocalNotifications();
  center.hasLocal = false;
  LocalNotificationHolder* empty = LocalNotificationHolder::Create();
  empty->SetAlertBody("x");
  empty->Schedule();
  EXPECT_FALSE(empty->Held().has_value());
  LocalNotificationHolder::Release(empty);
  SetNotificationShell(nullptr);
  ASSERT_EQ(1u, center.Scheduled().size());
  EXPECT_EQ(600.0, center.Scheduled()[0].fireDate);
  EXPECT_EQ("Your hero is rested", center.Scheduled()[0].alertBody);
  EXPECT_EQ(1, center.cancels);
}

TEST_F(NotificationTest, RegistrationResetsTokenAndError) {
  RecordingCenter center;
  SetNotificationShell(&center);
  DidFailToRegisterForRemoteNotifications(nullptr);
  EXPECT_EQ("unknown error", GetRemoteNotificationError());
  RegisterForRemoteNotificationTypes(7);
  EXPECT_EQ(7, center.registered);
  EXPECT_EQ("", GetRemoteNotificationError());
  DidRegisterForRemoteNotifications({1, 2, 3});
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), *GetRemoteNotificationDeviceToken());
  SetNotificationShell(nullptr);
  RegisterForRemoteNotificationTypes(7);  // no push service here: answered with a failure
  EXPECT_FALSE(GetRemoteNotificationDeviceToken().has_value());
  EXPECT_NE("", GetRemoteNotificationError());
}

}  // namespace
