#include "Runtime/Bindings/GLBindings.h"

#include <algorithm>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Helper/GraphicsHelper.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "ScriptingApi/Math/Color.h"

namespace GLBindings {

namespace {

struct ScriptMatrixStacks {
  MatrixStack world, view, projection;
};

ScriptMatrixStacks& Stacks() {
  static ScriptMatrixStacks stacks;
  return stacks;
}

Matrix4x4f MatrixFrom(const float* values) {
  Matrix4x4f matrix;
  std::copy_n(values, 16, matrix.m_Data);
  return matrix;
}

}  // namespace

void PushMatrix() {
  const GfxDevice& device = GetGfxDevice();
  ScriptMatrixStacks& stacks = Stacks();
  stacks.view.Push(MatrixFrom(device.GetViewMatrix()));
  stacks.world.Push(MatrixFrom(device.GetWorldMatrix()));
  stacks.projection.Push(MatrixFrom(device.GetProjectionMatrix()));
}

void PopMatrix() {
  ScriptMatrixStacks& stacks = Stacks();
  stacks.world.Pop();
  stacks.view.Pop();
  stacks.projection.Pop();
  GfxDevice& device = GetGfxDevice();
  device.SetViewMatrix(stacks.view.GetTop().m_Data);
  device.SetWorldMatrix(stacks.world.GetTop().m_Data);
  device.SetProjectionMatrix(stacks.projection.GetTop());
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the managed call's order
void INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, OrvexEngine::Color& backgroundColor,
                                  float depth) {
  uint32_t flags = 0;
  if (clearColor) flags |= GraphicsHelper::kClearColor;
  if (clearDepth) flags |= GraphicsHelper::kClearDepth | GraphicsHelper::kClearStencil;
  const float color[4] = {backgroundColor.r, backgroundColor.g, backgroundColor.b, backgroundColor.a};
  GraphicsHelper::Clear(flags, color, depth, 0);
}

}  // namespace GLBindings
