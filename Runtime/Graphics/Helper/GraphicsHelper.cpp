#include "Runtime/Graphics/Helper/GraphicsHelper.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKit/PassState.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKit/SubShader.h"

namespace GraphicsHelper {

namespace {

constexpr int kClearPassCount = 8;
constexpr float kQuadDepth = -100.0f;

// The device's world, view and projection matrices, put back when the scope ends.
class SavedDeviceMatrices {
 public:
  explicit SavedDeviceMatrices(GfxDevice& device) : m_Device(device) {
    CopyMatrix(device.GetWorldMatrix(), m_World);
    CopyMatrix(device.GetViewMatrix(), m_View);
    CopyMatrix(device.GetProjectionMatrix(), m_Projection);
  }
  ~SavedDeviceMatrices() {
    m_Device.SetWorldMatrix(m_World.m_Data);
    m_Device.SetViewMatrix(m_View.m_Data);
    m_Device.SetProjectionMatrix(m_Projection);
  }
  SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
  SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

 private:
  static void CopyMatrix(const float* from, Matrix4x4f& to) {
    for (int i = 0; i < 16; ++i)
      to.m_Data[i] = from[i];
  }

  GfxDevice& m_Device;
  Matrix4x4f m_World, m_View, m_Projection;
};

bool ViewportCoversTarget(const GfxDevice& device) {
  int viewport[4];
  device.GetViewport(viewport);
  return viewport[0] == 0 && viewport[1] == 0 && viewport[2] == device.GetCurrentTargetWidth() &&
         viewport[3] == device.GetCurrentTargetHeight();
}

}  // namespace

void Clear(uint32_t flags, const float color[4], float depth, int stencil) {
  GfxDevice& device = GetGfxDevice();
  if (GetDeviceCaps().hasViewportLimitedClear || ViewportCoversTarget(device))
    device.Clear(flags, color, depth, stencil);
  else
    ClearWithQuad(flags, color);
}

void ClearWithQuad(uint32_t flags, const float color[4]) {
  Shader* shader = Shader::GetClearShader();
  ShaderKit::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderKitShader() : nullptr;
  const ShaderKit::SubShader* subShader = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
  if (subShader == nullptr || subShader->GetPassCount() != kClearPassCount) return;

  // The clear shader's passes take their colour from "_Color".
  ShaderKit::PropertySheet properties;
  properties.SetVector(FastPropertyName("_Color").index, color);
  const auto stateHash =
      static_cast<int>(ShaderKit::HashPropertyValues(runtime->GetStateProperties(), &properties));
  shader->ApplyPass(shader->GetActiveSubShaderIndex(), static_cast<int>(flags & kClearAll), stateHash,
                    &properties);

  GfxDevice& device = GetGfxDevice();
  const SavedDeviceMatrices saved(device);
  Matrix4x4f projection, identity;
  projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
  identity.SetIdentity();
  device.SetProjectionMatrix(projection);
  device.SetViewMatrix(identity.m_Data);
  device.SetWorldMatrix(identity.m_Data);
  device.ImmediateBegin(kPrimitiveQuads);
  device.ImmediateColor(color[0], color[1], color[2], color[3]);
  device.ImmediateVertex(0.0f, 0.0f, kQuadDepth);
  device.ImmediateVertex(0.0f, 1.0f, kQuadDepth);
  device.ImmediateVertex(1.0f, 1.0f, kQuadDepth);
  device.ImmediateVertex(1.0f, 0.0f, kQuadDepth);
  device.ImmediateEnd();
}

}  // namespace GraphicsHelper
