#include <gtest/gtest.h>

#include "Runtime/Graphics/MatrixStack.h"
#include "Tests/Support/LogCapture.h"

namespace {

Matrix4x4f Translation(float x) {
  Matrix4x4f matrix;
  matrix.SetIdentity();
  matrix.Get(0, 3) = x;
  return matrix;
}

TEST(MatrixStack, PopRestoresWhatTheMatchingPushSaved) {
  MatrixStack stack;
  EXPECT_EQ(stack.GetTop().Get(0, 3), 0.0f);
  stack.Push(Translation(1));
  stack.Push(Translation(2));
  stack.Pop();
  EXPECT_EQ(stack.GetTop().Get(0, 3), 2.0f);
  stack.Pop();
  EXPECT_EQ(stack.GetTop().Get(0, 3), 1.0f);
  EXPECT_EQ(stack.GetDepth(), 1);
}

TEST(MatrixStack, OverflowAndUnderflowAreReportedAndChangeNothing) {
  MatrixStack stack;
  {
    LogCapture log;
    stack.Pop();
    EXPECT_TRUE(log.Contains("Matrix stack empty"));
    EXPECT_EQ(stack.GetDepth(), 1);
  }
  for (int i = 1; i < MatrixStack::kMaxDepth; ++i)
    stack.Push(Translation(static_cast<float>(i)));
  EXPECT_EQ(stack.GetDepth(), 16);
  LogCapture log;
  stack.Push(Translation(99));
  EXPECT_TRUE(log.Contains("Matrix stack full depth reached"));
  EXPECT_EQ(stack.GetDepth(), 16);
  stack.Pop();
  EXPECT_EQ(stack.GetTop().Get(0, 3), 15.0f);
}

}  // namespace
