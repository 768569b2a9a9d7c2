#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Runtime/Platform/ShellServices.h"
#include "Runtime/Platform/TouchKeyboard.h"

namespace {

class KeyboardTest : public testing::Test {
 protected:
  void TearDown() override { KeyboardDelegate::Destroy(); }
  static KeyboardDelegate& Keyboard() { return KeyboardDelegate::Instance(); }
};

TEST_F(KeyboardTest, NoKeyboardAnswersFalse) {
  EXPECT_FALSE(OrvexKeyboardIsActive());
  EXPECT_FALSE(OrvexKeyboardIsDone());
  EXPECT_FALSE(OrvexKeyboardWasCanceled());
  OrvexKeyboardHide();
  EXPECT_EQ(nullptr, KeyboardDelegate::InstanceIfExists());
}

TEST_F(KeyboardTest, CancelAfterTypingGivesBackTheInitialText) {
  OrvexKeyboardShow(0, true, false, false, false, "start", "name");
  EXPECT_TRUE(Keyboard().textField().firstResponder);
  EXPECT_EQ("name", Keyboard().textField().placeholder);
  OrvexKeyboardSetText("typed");
  EXPECT_EQ("typed", OrvexKeyboardGetText());
  Keyboard().TextInputCancel();
  EXPECT_EQ("start", OrvexKeyboardGetText());
  EXPECT_TRUE(OrvexKeyboardIsDone());
  EXPECT_TRUE(OrvexKeyboardWasCanceled());
}

TEST_F(KeyboardTest, ShowingAgainStartsANewInput) {
  OrvexKeyboardShow(0, false, true, true, true, nullptr, nullptr);
  EXPECT_EQ(1, Keyboard().textView().autocorrectionType);
  EXPECT_EQ(1, Keyboard().textView().appearance);
  Keyboard().TextInputCancel();
  OrvexKeyboardShow(0, true, false, false, false, "x", "");
  EXPECT_TRUE(OrvexKeyboardIsActive());
  EXPECT_FALSE(OrvexKeyboardIsDone());
  EXPECT_FALSE(OrvexKeyboardWasCanceled());
  EXPECT_FALSE(Keyboard().textView().firstResponder);
}

TEST_F(KeyboardTest, HidingTheInputLineDependsOnTheKeyboardType) {
  OrvexKeyboardSetInputHidden(true);  // no input yet: applied at the next show
  OrvexKeyboardShow(4, true, false, false, false, "", "");
  EXPECT_FALSE(Keyboard().inputHidden());  // the number pad always shows what is typed
  OrvexKeyboardShow(0, true, false, false, false, "", "");
  EXPECT_TRUE(Keyboard().inputHidden());
  Keyboard().KeyboardDidShow(true, {0, 300, 320, 180});
  EXPECT_EQ(9, Keyboard().textField().returnKeyType);
  EXPECT_TRUE(Keyboard().fieldToolbar().hidden);
  EXPECT_EQ(320.0f, Keyboard().QueryArea().width);
}

class TallGameView : public GameViewShell {
 public:
  ShellSize Bounds() const override { return {320.0f, 480.0f}; }
};

TEST_F(KeyboardTest, TheInputFollowsTheKeyboardAndLeavesWithIt) {
  TallGameView view;
  SetGameViewShell(&view);
  OrvexKeyboardShow(0, true, false, false, false, "", "");
  Keyboard().KeyboardDidChangeFrame({0, 264, 320, 216});
  EXPECT_EQ(264.0f - 48.0f, Keyboard().fieldToolbar().frame.y);
  EXPECT_EQ(320.0f - 154.0f, Keyboard().textField().frame.width);
  EXPECT_FALSE(Keyboard().fieldToolbar().hidden);
  const KeyboardRect area = Keyboard().QueryArea();
  EXPECT_EQ(216.0f, area.y);  // the keyboard with the field above it
  EXPECT_EQ(264.0f, area.height);
  Keyboard().KeyboardDidChangeFrame({0, 480, 320, 216});  // moved below the game view
  SetGameViewShell(nullptr);
  EXPECT_TRUE(Keyboard().fieldToolbar().hidden);
  EXPECT_EQ(0.0f, Keyboard().QueryArea().width);
  EXPECT_TRUE(OrvexKeyboardIsActive());  // the field is still being edited
}

TEST_F(KeyboardTest, ReturnFinishesTheInputAndTheSystemKeyboardLeavingEndsIt) {
  OrvexKeyboardShow(0, true, false, false, false, "", "");
  Keyboard().KeyboardDidShow(true, {0, 300, 320, 180});
  Keyboard().KeyboardWillHide();  // the field still has the focus: the keyboard stays active
  EXPECT_TRUE(OrvexKeyboardIsActive());
  EXPECT_TRUE(Keyboard().fieldToolbar().hidden);
  EXPECT_EQ(0.0f, Keyboard().QueryArea().height);

  EXPECT_TRUE(Keyboard().TextFieldShouldReturn());
  EXPECT_TRUE(OrvexKeyboardIsDone());
  EXPECT_FALSE(OrvexKeyboardWasCanceled());
  EXPECT_FALSE(Keyboard().textField().firstResponder);
  Keyboard().KeyboardWillHide();
  EXPECT_FALSE(OrvexKeyboardIsActive());
}

TEST_F(KeyboardTest, MultiLineInputHeightFollowsTheDensity) {
  OrvexKeyboardShow(0, true, true, false, false, "", "");
  Keyboard().KeyboardDidShow(true, {0, 300, 320, 180});
  EXPECT_EQ(100.0f, Keyboard().textView().frame.height);  // this machine reports no high density
  EXPECT_EQ(200.0f, Keyboard().textView().frame.y);
}

TEST_F(KeyboardTest, RotationTakesTheInputDownAndPutsItBack) {
  OrvexKeyboardShow(0, true, false, false, false, "", "");
  KeyboardDelegate::StartReorientation();
  EXPECT_FALSE(Keyboard().textField().firstResponder);
  KeyboardDelegate::FinishReorientation();
  EXPECT_TRUE(Keyboard().textField().firstResponder);
  EXPECT_FALSE(OrvexKeyboardIsDone());
}

TEST_F(KeyboardTest, HandlesShareTheOneKeyboard) {
  auto first = std::make_unique<TouchKeyboardHandle>("one", 0, true, false, false, false, "first");
  auto second = std::make_unique<TouchKeyboardHandle>("two", 3, true, false, false, false, "second");
  second->SetText("typed");
  EXPECT_EQ("typed", first->GetText());
  EXPECT_TRUE(first->IsActive());
  EXPECT_EQ(first->IsActive(), TouchKeyboardHandle::IsVisible());
  Keyboard().TextInputDone();
  EXPECT_TRUE(first->IsDone());
  EXPECT_EQ(first->WasCanceled(), second->WasCanceled());
  // Shown again with the options of the handle that asks, and no initial text.
  first->SetActive(1);
  EXPECT_EQ("first", Keyboard().textField().placeholder);
  EXPECT_EQ(0, Keyboard().textField().keyboardType);
  EXPECT_EQ("", first->GetText());
  second.reset();  // destroying a handle does not hide the keyboard
  EXPECT_TRUE(first->IsActive());
  EXPECT_FALSE(first->IsDone());
  HideKeyboard();
  EXPECT_TRUE(first->IsDone());
  first->SetActive(2);
  EXPECT_TRUE(OrvexKeyboardIsDone());
}

}  // namespace
