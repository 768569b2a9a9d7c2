#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Platform/ShellServices.h"
#include "Runtime/Scripting/Runtime/Exception.h"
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

namespace displaylisttest {

using OrvexEngine::Display;

TEST(DisplayList, TheEngineReplacesTheListAndAnnouncesItInOrder) {
  ASSERT_NE(nullptr, Display::get_main());
  std::vector<int> calls;
  auto first = Display::DisplaysUpdatedHandler::FromCallable([&calls] { calls.push_back(1); });
  auto second = Display::DisplaysUpdatedHandler::FromCallable([&calls] { calls.push_back(2); });
  Display::add_onDisplaysUpdated(first.Get());
  Display::add_onDisplaysUpdated(second.Get());

  auto handles = zemra::Array<zemra::IntPtr>::New(2);
  (*handles)[0] = zemra::IntPtr{0x10};
  (*handles)[1] = zemra::IntPtr{0x20};
  Display::RecreateDisplayList(handles.Get());
  Display::FireDisplaysUpdated();
  EXPECT_EQ((std::vector<int>{1, 2}), calls);
  ASSERT_EQ(2, Display::get_displays()->GetLength());
  EXPECT_EQ((*Display::get_displays())[0].Get(), Display::get_main().Get());

  const zemra::Ref<Display> main = Display::get_main();
  EXPECT_THROW(Display::RecreateDisplayList(zemra::Array<zemra::IntPtr>::New(0).Get()),
               zemra::IndexOutOfRangeException);
  EXPECT_EQ(0, Display::get_displays()->GetLength());
  EXPECT_EQ(main.Get(), Display::get_main().Get()) << "the main display stays";

  Display::remove_onDisplaysUpdated(first.Get());
  Display::FireDisplaysUpdated();
  EXPECT_EQ((std::vector<int>{1, 2, 2}), calls);
  Display::remove_onDisplaysUpdated(second.Get());
  Display::RecreateDisplayList(handles.Get());
}

}  // namespace displaylisttest
