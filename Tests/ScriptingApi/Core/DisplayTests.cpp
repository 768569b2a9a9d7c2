#include <gtest/gtest.h>

#include "Runtime/Platform/ShellServices.h"
#include "ScriptingApi/Core/Display.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace displaytest {

// A device whose main screen is 1136 by 640 pixels.
class WideScreen : public DeviceShell {
 public:
  ShellSize MainDisplayScreenSize() const override { return {1136.0f, 640.0f}; }
};

TEST(Display, SizesComeFromTheScreenWhateverRenderingSizeWasAskedFor) {
  WideScreen screen;
  SetDeviceShell(&screen);
  const auto display = zemra::MakeRef<OrvexEngine::Display>(intptr_t{0x10});
  display->SetRenderingResolution(640, 480);
  EXPECT_EQ(1136, display->get_renderingWidth());
  EXPECT_EQ(640, display->get_renderingHeight());
  EXPECT_EQ(1136, display->get_systemWidth());
  EXPECT_EQ(640, display->get_systemHeight());
  display->Activate();
  SetDeviceShell(nullptr);
  EXPECT_EQ(0, display->get_systemWidth()) << "headless: no screen";
}

TEST(Display, BuffersCarryHandlesOnly) {
  const auto display = zemra::MakeRef<OrvexEngine::Display>();
  EXPECT_EQ(0, display->get_colorBuffer().m_BufferPtr);
  EXPECT_EQ(0, display->get_depthBuffer().m_RenderTextureInstanceID);
}

}  // namespace displaytest
