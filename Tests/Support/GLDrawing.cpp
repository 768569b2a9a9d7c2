#include "Tests/Support/GLDrawing.h"

#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"

const char* const kPaintColorShader = R"(Shader "Test/Color" {
  Properties { _Color ("Color", Color) = (1, 0, 0, 1) }
  SubShader { Pass {
    Cull Off ZTest Always ZWrite Off
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  } }
})";

void DrawFullScreenTriangle(GfxDevice& device, float r, float g, float b, float a, float z) {
  device.ImmediateBegin(kPrimitiveTriangles);
  device.ImmediateColor(r, g, b, a);
  const float corners[3][2] = {{-1, -1}, {3, -1}, {-1, 3}};
  for (const auto& corner : corners) {
    device.ImmediateTexCoordAll((corner[0] + 1) * 0.5f, (corner[1] + 1) * 0.5f, 0.0f);
    device.ImmediateVertex(corner[0], corner[1], z);
  }
  device.ImmediateEnd();
}

GfxTextureId CreateSolidTexture(GfxDevice& device, int size, const uint8_t rgba[4]) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = rgba[i % 4];
  const GfxTextureId texture = device.CreateTextureID();
  constexpr int kRGBA32 = 4;
  device.UploadTexture2D(texture, TextureDimension::Dim2D, pixels.data(), static_cast<int>(pixels.size()),
                         size, size, kRGBA32, 1, 0, 0, 0, 0);
  device.SetTextureParams(texture, TextureDimension::Dim2D, FilterModeKind::Point, 1, 1, false, 0);
  return texture;
}

void SetSingleTextureStage(GfxDevice& device, GfxTextureId texture, uint32_t colorCombiner,
                           uint32_t alphaCombiner) {
  ShaderKit::ParserTextureStage stage;
  stage.colorCombiner = colorCombiner;
  stage.alphaCombiner = alphaCombiner;
  TextureCombinersHandle handle{1, &stage};
  TexEnvData entry;
  entry.textureID = texture;
  entry.flags = 2 | TexEnvData::kIdentityMatrix;
  for (int i = 0; i < 16; ++i)
    entry.matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
  const float color[1][4] = {{1, 1, 1, 1}};
  static_cast<GfxThreadableDevice&>(device).SetTextureCombinersThreadable(&handle, &entry, color);
}

void UseNoTextureStages(GfxDevice& device) {
  TextureCombinersHandle none{0, nullptr};
  static_cast<GfxThreadableDevice&>(device).SetTextureCombinersThreadable(&none, nullptr, nullptr);
}

void ResetScene(GfxDevice& device) {
  device.InvalidateState();
  Matrix4x4f identity;
  identity.SetIdentity();
  device.SetProjectionMatrix(identity);
  device.SetViewMatrix(identity.m_Data);
  RasterStateDesc noCulling;
  noCulling.cullMode = kCullOff;
  device.SetRasterState(device.CreateRasterState(noCulling));
  DepthStateDesc noDepth;
  noDepth.depthWrite = false;
  noDepth.depthFunc = kCompareAlways;
  device.SetDepthState(device.CreateDepthState(noDepth));
  device.SetBlendState(device.CreateBlendState(BlendStateDesc()), 0.0f);
}
