// The OpenGL ES 3 device behind the device client: one scene drawn directly, through a client that forwards
// and through a threaded one over a 64 KB ring gives the same pixels.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/TexEnv.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLES3TestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

using GLES30Client = GLES30DeviceTest;
using ClientPixels = std::vector<uint8_t>;

constexpr int kClientDisplay = kGLES3TestDisplaySize;

struct ClientVertex {
  float position[3];
  uint32_t rgba;
};

// A render texture cleared to red and sampled over the left half; green added over the top half by
// immediate geometry; a white quad from a pooled vertex buffer in the bottom-right corner.
void DrawClientScene(GfxDevice& device) {
  ResetScene(device);

  const GfxTextureId texture = device.CreateTextureID();
  RenderSurfaceHandle color =
      device.CreateRenderColorSurface(texture, 16, 16, 1, 0, TextureDimension::Dim2D, 0, 0);
  RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 16, 16, 1, 2, 2, 0);
  device.SetRenderTargets(1, &color, depth, 0, -1);
  device.SetViewport(0, 0, 16, 16);
  const float red[4] = {1, 0, 0, 1};
  device.Clear(kClearColor | kClearDepth, red, 1.0f, 0);
  RenderSurfaceHandle back = device.GetBackBufferColorSurface();
  device.SetRenderTargets(1, &back, device.GetBackBufferDepthSurface(), 0, -1);
  device.SetViewport(0, 0, kClientDisplay, kClientDisplay);
  const float darkBlue[4] = {0, 0, 0.25f, 1};
  device.Clear(kClearColor | kClearDepth, darkBlue, 1.0f, 0);

  // The target's texture through a combiner pass resolved from a property sheet, as a material binds it.
  device.SetTextureParams(texture, TextureDimension::Dim2D, FilterModeKind::Point, 1, 1, false, 0);
  const int property = FastPropertyName("_ClientSceneTarget").index;
  ShaderKit::PropertySheet sheet;
  sheet.GetOrCreateTexEnv(property).SetTexture(texture, static_cast<int>(TextureDimension::Dim2D));
  ShaderKit::ParserTextureStage stage;
  stage.textureID = property;
  stage.colorCombiner = kCombineReplaceTexture;
  stage.alphaCombiner = kCombineReplaceTexture;
  TextureCombinersHandle* sampled = device.CreateTextureCombiners(1, &stage, &sheet, false, false);
  device.SetTextureCombiners(sampled, &sheet);
  device.SetScissorRect(0, 0, kClientDisplay / 2, kClientDisplay);
  DrawFullScreenTriangle(device, 1, 1, 1, 1);
  device.DisableScissor();
  TextureCombinersHandle* none = device.CreateTextureCombiners(0, nullptr, nullptr, false, false);
  device.SetTextureCombiners(none, nullptr);

  BlendStateDesc additive;
  additive.srcBlend = kBlendOne;
  additive.dstBlend = kBlendOne;
  device.SetBlendState(device.CreateBlendState(additive), 0.0f);
  device.ImmediateBegin(kPrimitiveQuads);
  device.ImmediateColor(0, 1, 0, 1);
  for (const auto& corner : {std::array<float, 2>{-1, 0}, {1, 0}, {1, 1}, {-1, 1}})
    device.ImmediateVertex(corner[0], corner[1], 0);
  device.ImmediateEnd();
  device.SetBlendState(device.CreateBlendState(BlendStateDesc()), 0.0f);

  const ClientVertex quad[4] = {{{0.5f, -1, 0}, 0xFFFFFFFFu},
                                {{1, -1, 0}, 0xFFFFFFFFu},
                                {{1, -0.5f, 0}, 0xFFFFFFFFu},
                                {{0.5f, -0.5f, 0}, 0xFFFFFFFFu}};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  VertexBufferData data;
  data.channels[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
  data.channels[kMeshChannelColor] = {0, 12, kChannelFormatColor, 4};
  data.streams[0] = {
      (1u << kMeshChannelVertex) | (1u << kMeshChannelColor), 0, 0, 0, sizeof(ClientVertex), 0};
  data.buffer = reinterpret_cast<const uint8_t*>(quad);
  data.bufferSize = sizeof(quad);
  data.vertexCount = 4;
  VBO* vbo = device.CreateVBO();
  vbo->UpdateVertexData(data);
  vbo->UpdateIndexData({indices, 6, 0});
  VertexChannelBindings bindings;
  bindings.Bind(kMeshChannelVertex, 1);
  bindings.Bind(kMeshChannelColor, 2);
  vbo->DrawVBO(bindings, 0, 6, kPrimitiveTriangles, 0, 4);
  device.DeleteVBO(vbo);

  device.DeleteTextureCombiners(sampled);
  device.DeleteTextureCombiners(none);
  device.DestroyRenderSurface(color);
  device.DestroyRenderSurface(depth);
}

ClientPixels CaptureClientScene(GfxDevice& device) {
  DrawClientScene(device);
  ClientPixels pixels(kClientDisplay * kClientDisplay * 4);
  EXPECT_TRUE(device.CaptureScreenshot(0, 0, kClientDisplay, kClientDisplay, pixels.data()));
  return pixels;
}

std::array<uint8_t, 4> ClientPixelAt(const ClientPixels& pixels, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * kClientDisplay + x) * 4;
  return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

TEST_F(GLES30Client, TheSceneHasTheSamePixelsThroughTheClient) {
  const ClientPixels direct = CaptureClientScene(Device());
  EXPECT_EQ(ClientPixelAt(direct, 8, 8), (std::array<uint8_t, 4>{255, 0, 0, 255}));       // render texture
  EXPECT_EQ(ClientPixelAt(direct, 8, 56), (std::array<uint8_t, 4>{255, 255, 0, 255}));    // plus green
  EXPECT_EQ(ClientPixelAt(direct, 40, 40), (std::array<uint8_t, 4>{0, 255, 64, 255}));    // clear plus green
  EXPECT_EQ(ClientPixelAt(direct, 60, 4), (std::array<uint8_t, 4>{255, 255, 255, 255}));  // pooled buffer
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "not threaded");
    LogCapture log;
    ClientPixels through;
    {
      GfxDeviceClient client(Device(), threaded, 64 * 1024);
      through = CaptureClientScene(client);
    }
    EXPECT_EQ(direct, through);
    EXPECT_FALSE(log.Contains("Gfx command not handled")) << log.Text();
    EXPECT_FALSE(log.Contains("Framebuffer is not complete")) << log.Text();
  }
}

}  // namespace
