// The on-screen keyboard, vibration, device generation and notifications as scripts reach them, over the
// platform layer's own services.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/Notifications.h"
#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Runtime/Platform/ShellServices.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Core/Notifications.h"
#include "ScriptingApi/Core/TouchScreenKeyboard.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace deviceservicestest {

using apitest::Managed;
using apitest::Text;
using OrvexEngine::TouchScreenKeyboard;

class KeyboardApiTest : public testing::Test {
 protected:
  void TearDown() override { KeyboardDelegate::Destroy(); }
};

TEST_F(KeyboardApiTest, AKeyboardEditsItsTextUntilItIsGone) {
  const auto keyboard =
      TouchScreenKeyboard::Open(Managed("start").Get(), OrvexEngine::TouchScreenKeyboardType::URL);
  EXPECT_EQ("start", Text(keyboard->get_text()));
  EXPECT_TRUE(keyboard->get_active());
  EXPECT_TRUE(TouchScreenKeyboard::get_visible());
  EXPECT_FALSE(keyboard->get_done());
  EXPECT_FALSE(keyboard->get_wasCanceled());
  keyboard->set_text(Managed("typed").Get());
  EXPECT_EQ("typed", Text(keyboard->get_text()));
  keyboard->set_active(true);
  EXPECT_TRUE(keyboard->get_active());
  EXPECT_TRUE(TouchScreenKeyboard::get_isSupported());
  TouchScreenKeyboard::set_hideInput(true);
  TouchScreenKeyboard::set_hideInput(false);

  keyboard->Destroy();
  keyboard->Destroy();
  EXPECT_EQ("", Text(keyboard->get_text())) << "a destroyed keyboard has no text";
  EXPECT_FALSE(keyboard->get_active());
  EXPECT_FALSE(keyboard->get_done());
  keyboard->set_text(Managed("ignored").Get());
}

// A device that records the system sounds it plays.
class SoundRecorder : public DeviceShell {
 public:
  void PlaySystemSound(int soundID) override { played.push_back(soundID); }
  std::vector<int> played;
};

TEST(Handheld, VibrationIsTheSystemSound4095AndTheGenerationIsTheDevices) {
  SoundRecorder device;
  SetDeviceShell(&device);
  OrvexEngine::Handheld::Vibrate();
  SetDeviceShell(nullptr);
  EXPECT_EQ(std::vector<int>{4095}, device.played);
  EXPECT_EQ(GetDeviceGeneration(), OrvexEngine::iPhone::get_generation());
}

// The system's notification service as the default keeps it, reset for each test.
class NotificationApiTest : public testing::Test {
 protected:
  void SetUp() override { SetNotificationShell(&shell); }
  void TearDown() override { SetNotificationShell(nullptr); }
  NotificationShell shell;
};

TEST_F(NotificationApiTest, ScheduledNotificationsCarryTheirDateAndText) {
  using OrvexEngine::NotificationServices;
  const auto reminder = zemra::MakeRef<OrvexEngine::LocalNotification>();
  reminder->SetFireDate(-12.5);
  reminder->set_alertBody(Managed("Come back!").Get());
  NotificationServices::ScheduleLocalNotification(reminder.Get());
  const auto silent = zemra::MakeRef<OrvexEngine::LocalNotification>();
  silent->set_alertBody(nullptr);
  NotificationServices::ScheduleLocalNotification(silent.Get());

  ASSERT_EQ(2u, shell.Scheduled().size());
  EXPECT_EQ(-12.5, shell.Scheduled()[0].fireDate.value_or(0.0));
  EXPECT_EQ("Come back!", shell.Scheduled()[0].alertBody.value_or(""));
  EXPECT_FALSE(shell.Scheduled()[1].alertBody.has_value());
  EXPECT_THROW(NotificationServices::ScheduleLocalNotification(nullptr), zemra::NullReferenceException);

  NotificationServices::CancelAllLocalNotifications();
  EXPECT_TRUE(shell.Scheduled().empty());
  NotificationServices::ClearLocalNotifications();
  NotificationServices::ClearRemoteNotifications();
  reminder->Destroy();
  reminder->Destroy();
  NotificationServices::ScheduleLocalNotification(reminder.Get());
  EXPECT_TRUE(shell.Scheduled().empty()) << "a released notification schedules nothing";
}

}  // namespace deviceservicestest
