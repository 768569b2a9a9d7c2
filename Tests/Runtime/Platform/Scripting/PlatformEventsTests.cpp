#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Platform/Scripting/PlatformEvents.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Tests/Runtime/Scripting/ScriptingTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

// The managed side of the four events: the engine API's display and ad classes, in an assembly of their
// own so that only these tests' manager sees them. Each call is recorded as "<class>.<method>"; the script
// named by g_ThrowIn throws after recording, and g_OnCall lets a script raise events while they are
// delivered.
std::vector<std::string> g_Calls;
std::string g_ThrowIn;
void (*g_OnCall)(const std::string& call) = nullptr;

void Record(const std::string& call) {
  g_Calls.push_back(call);
  if (g_OnCall != nullptr) g_OnCall(call);
  if (call == g_ThrowIn) throw zemra::InvalidOperationException("event script failed");
}

class Display : public zemra::Object {
  ZEMRA_CLASS(Display, zemra::Object)

 public:
  static void FireDisplaysUpdated() { Record("Display.FireDisplaysUpdated"); }
};

class ADBannerView : public zemra::Object {
  ZEMRA_CLASS(ADBannerView, zemra::Object)

 public:
  static void FireBannerWasClicked() { Record("ADBannerView.FireBannerWasClicked"); }
  static void FireBannerWasLoaded() { Record("ADBannerView.FireBannerWasLoaded"); }
};

class ADInterstitialAd : public zemra::Object {
  ZEMRA_CLASS(ADInterstitialAd, zemra::Object)

 public:
  static void FireInterstitialWasLoaded() { Record("ADInterstitialAd.FireInterstitialWasLoaded"); }
};

ZEMRA_REFLECT(Display, "OrvexEngine", "Display") {
  r.Method("FireDisplaysUpdated", &Display::FireDisplaysUpdated);
}
ZEMRA_REFLECT(ADBannerView, "OrvexEngine", "ADBannerView") {
  r.Method("FireBannerWasClicked", &ADBannerView::FireBannerWasClicked);
  r.Method("FireBannerWasLoaded", &ADBannerView::FireBannerWasLoaded);
}
ZEMRA_REFLECT(ADInterstitialAd, "OrvexEngine", "ADInterstitialAd") {
  r.Method("FireInterstitialWasLoaded", &ADInterstitialAd::FireInterstitialWasLoaded);
}

void RegisterPlatformEventAssembly(zemra::Image& image) {
  image.Add<Display>();
  image.Add<ADBannerView>();
  image.Add<ADInterstitialAd>();
}

const std::vector<std::string> kAllInOrder = {
    "Display.FireDisplaysUpdated",
    "ADBannerView.FireBannerWasClicked",
    "ADBannerView.FireBannerWasLoaded",
    "ADInterstitialAd.FireInterstitialWasLoaded",
};

class PlatformEvents : public testing::Test {
 protected:
  void SetUp() override {
    zemra::ScriptRuntime::RegisterAssembly("PlatformEvents.dll", &RegisterPlatformEventAssembly);
    manager = new bridgetest::TestScriptingManager(
        {"OrvexEngine.dll", "", "Assembly-CSharp", "PlatformEvents.dll"});
    DeliverPlatformEvents();  // no flag left raised by an earlier test
    g_Calls.clear();
  }
  void TearDown() override {
    g_ThrowIn.clear();
    g_OnCall = nullptr;
    delete manager;
  }

  static void RaiseAll() {
    QueueInterstitialWasLoadedEvent();
    QueueBannerWasLoadedEvent();
    QueueBannerWasClickedEvent();
    QueueDisplaysUpdatedEvent();
  }

  bridgetest::TestScriptingManager* manager = nullptr;
};

TEST_F(PlatformEvents, RaisedEventsRunOnceEachInTheirFixedOrder) {
  RaiseAll();
  QueueBannerWasLoadedEvent();  // raised twice before the frame: still one call
  DeliverPlatformEvents();
  EXPECT_EQ(kAllInOrder, g_Calls);
  DeliverPlatformEvents();
  EXPECT_EQ(kAllInOrder, g_Calls);  // every flag was lowered
}

TEST_F(PlatformEvents, AnExceptionInOneEventIsLoggedAndTheOthersStillRun) {
  g_ThrowIn = "ADBannerView.FireBannerWasClicked";
  RaiseAll();
  LogCapture log;
  DeliverPlatformEvents();
  EXPECT_EQ(kAllInOrder, g_Calls);
  EXPECT_TRUE(log.Contains("event script failed")) << log.Text();
  DeliverPlatformEvents();
  EXPECT_EQ(kAllInOrder, g_Calls);  // the failed event's flag was lowered too
}

TEST_F(PlatformEvents, AnEventRaisedDuringDeliveryRunsWhenItsTurnIsStillToCome) {
  g_OnCall = [](const std::string& call) {
    if (call != "ADBannerView.FireBannerWasClicked") return;
    QueueDisplaysUpdatedEvent();        // its turn has passed: the next frame
    QueueInterstitialWasLoadedEvent();  // its turn is still to come: this frame
  };
  QueueBannerWasClickedEvent();
  DeliverPlatformEvents();
  EXPECT_EQ((std::vector<std::string>{"ADBannerView.FireBannerWasClicked",
                                      "ADInterstitialAd.FireInterstitialWasLoaded"}),
            g_Calls);
  g_Calls.clear();
  DeliverPlatformEvents();
  EXPECT_EQ(std::vector<std::string>{"Display.FireDisplaysUpdated"}, g_Calls);
}

}  // namespace
