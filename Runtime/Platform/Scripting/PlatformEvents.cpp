#include "Runtime/Platform/Scripting/PlatformEvents.h"

#include <cstdint>

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace {

enum PlatformEvent {
  kDisplaysUpdated,
  kBannerWasClicked,
  kBannerWasLoaded,
  kInterstitialWasLoaded,
  kEventCount
};

uint8_t g_Raised[kEventCount] = {};

const zemra::MethodInfo* EventMethod(int event) {
  const CommonScriptingClasses& common = Scripting::GetCommonScriptingClasses();
  switch (event) {
    case kDisplaysUpdated:
      return common.displayFireDisplaysUpdated;
    case kBannerWasClicked:
      return common.adBannerViewFireBannerWasClicked;
    case kBannerWasLoaded:
      return common.adBannerViewFireBannerWasLoaded;
    default:
      return common.adInterstitialAdFireInterstitialWasLoaded;
  }
}

}  // namespace

void QueueDisplaysUpdatedEvent() {
  g_Raised[kDisplaysUpdated] = 1;
}
void QueueBannerWasClickedEvent() {
  g_Raised[kBannerWasClicked] = 1;
}
void QueueBannerWasLoadedEvent() {
  g_Raised[kBannerWasLoaded] = 1;
}
void QueueInterstitialWasLoadedEvent() {
  g_Raised[kInterstitialWasLoaded] = 1;
}

void DeliverPlatformEvents() {
  for (int event = 0; event < kEventCount; ++event) {
    if (g_Raised[event] == 1) {
      // A missing optional script class (no ads in the build) leaves nothing to call.
      if (const zemra::MethodInfo* method = EventMethod(event)) {
        ScriptingInvocationNoArgs invocation(method);
        invocation.Invoke();
      }
    }
    g_Raised[event] = 0;
  }
}
