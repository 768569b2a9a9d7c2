// The scripts' GL matrix save and restore and clear, on the OpenGL ES 2 device of Mesa's software renderer.
#include <gtest/gtest.h>

#include <array>

#include "Runtime/Bindings/GLBindings.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "ScriptingApi/Math/Color.h"
#include "Tests/Support/GLTestDevice.h"

namespace {

using GLBindingsTest = GLES20DeviceTest;

Matrix4x4f Translation(float x) {
  Matrix4x4f matrix;
  matrix.SetIdentity();
  matrix.Get(0, 3) = x;
  return matrix;
}

// View, world and projection marked by their x translation.
void SetMatrices(GfxDevice& device, float view, float world, float projection) {
  device.SetViewMatrix(Translation(view).m_Data);
  device.SetWorldMatrix(Translation(world).m_Data);
  device.SetProjectionMatrix(Translation(projection));
}

std::array<float, 3> MatrixMarks(const GfxDevice& device) {
  return {device.GetViewMatrix()[12], device.GetWorldMatrix()[12], device.GetProjectionMatrix()[12]};
}

TEST_F(GLBindingsTest, APopRestoresTheMatricesOfTheMatchingPush) {
  SetMatrices(Device(), 1, 2, 3);
  GLBindings::PushMatrix();
  SetMatrices(Device(), 4, 5, 6);
  GLBindings::PushMatrix();
  SetMatrices(Device(), 7, 8, 9);
  GLBindings::PopMatrix();
  EXPECT_EQ(MatrixMarks(Device()), (std::array<float, 3>{4, 5, 6}));
  GLBindings::PopMatrix();
  EXPECT_EQ(MatrixMarks(Device()), (std::array<float, 3>{1, 2, 3}));
}

TEST_F(GLBindingsTest, ClearTakesTheColourOnlyWhenAskedFor) {
  OrvexEngine::Color red(1, 0, 0, 1);
  ClearBackBuffer(0, 0, 1, 1);
  GLBindings::INTERNAL_CALL_Internal_Clear(true, false, red, 1.0f);
  EXPECT_EQ(ReadPixel(8, 8), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  GLBindings::INTERNAL_CALL_Internal_Clear(false, true, red, 1.0f);
  EXPECT_EQ(ReadPixel(8, 8), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

}  // namespace
