// The OpenGL ES 3 device: immediate mode. Vertices collect one by one and are drawn at ImmediateEnd, from
// client memory when small and from a pooled buffer otherwise.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/VBOGLES2.h"
#include "Runtime/GfxDevice/OpenGLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

namespace {

// A list is drawn and restarted at a primitive boundary beyond this, so 512 quads always cover it.
constexpr size_t kBatchVertexLimit = 2043;
constexpr uint32_t kClientMemoryBytes = 2048;
constexpr int kQuadIndexCount = 512;
constexpr int kTexCoordUnits = 8;

uint8_t PackChannel(float value) {
  if (!(value >= 0.0f)) return 0;  // below 0, and NaN
  if (value > 1.0f) return 255;
  return static_cast<uint8_t>(value * 255.0f);
}

}  // namespace

void GfxDeviceGLES30::ResetImmediateState() {
  if (m_ImmediateQuadIndices != nullptr) m_ImmediateQuadIndices->Release();
  m_ImmediateQuadIndices = nullptr;
  m_Immediate3.clear();
  std::memset(&m_Immediate3Template, 0, sizeof(m_Immediate3Template));
}

void GfxDeviceGLES30::ImmediateBegin(int primitive) {
  m_ImmediatePrimitive = primitive;
  m_Immediate3.clear();
}

void GfxDeviceGLES30::ImmediateVertex(float x, float y, float z) {
  const size_t count = m_Immediate3.size();
  const size_t boundary = m_ImmediatePrimitive == kPrimitiveTriangles ? 3 : 4;
  if (count > kBatchVertexLimit && count % boundary == 0) {
    const int primitive = m_ImmediatePrimitive;
    ImmediateEnd();
    ImmediateBegin(primitive);
  }
  m_Immediate3Template.position[0] = x;
  m_Immediate3Template.position[1] = y;
  m_Immediate3Template.position[2] = z;
  m_Immediate3.push_back(m_Immediate3Template);
}

void GfxDeviceGLES30::ImmediateNormal(float x, float y, float z) {
  m_Immediate3Template.normal[0] = x;
  m_Immediate3Template.normal[1] = y;
  m_Immediate3Template.normal[2] = z;
}

void GfxDeviceGLES30::ImmediateColor(float r, float g, float b, float a) {
  const uint8_t bytes[4] = {PackChannel(r), PackChannel(g), PackChannel(b), PackChannel(a)};
  std::memcpy(&m_Immediate3Template.color, bytes, sizeof(bytes));
}

void GfxDeviceGLES30::ImmediateTexCoordAll(float x, float y, float z) {
  const int units = std::min(GetDeviceCaps().maxTexImageUnits, 32);
  for (int unit = 0; unit < units; ++unit) {
    m_Immediate3Template.texCoords[unit][0] = x;
    m_Immediate3Template.texCoords[unit][1] = y;
    m_Immediate3Template.texCoords[unit][2] = z;
  }
}

void GfxDeviceGLES30::ImmediateTexCoord(int unit, float x, float y, float z) {
  if (unit < 0 || unit >= kTexCoordUnits) {
    ErrorString("Invalid unit for texcoord");
    return;
  }
  m_Immediate3Template.texCoords[unit][0] = x;
  m_Immediate3Template.texCoords[unit][1] = y;
  m_Immediate3Template.texCoords[unit][2] = z;
}

void GfxDeviceGLES30::ImmediateEnd() {
  if (m_Immediate3.empty()) return;
  DrawImmediateBatch();
  m_Immediate3.clear();
}

void GfxDeviceGLES30::EnsureQuadIndexBuffer() {
  if (m_ImmediateQuadIndices != nullptr) return;
  uint16_t indices[kQuadIndexCount * 6];
  for (int q = 0; q < kQuadIndexCount; ++q) {
    const auto base = static_cast<uint16_t>(q * 4);
    const uint16_t entry[6] = {static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                               static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3), base};
    std::copy(entry, entry + 6, indices + q * 6);
  }
  m_ImmediateQuadIndices = GetBufferManagerGLES30().Acquire(sizeof(indices), kBufferStaticIndices);
  m_ImmediateQuadIndices->RecreateWithData(sizeof(indices), indices);
}

void GfxDeviceGLES30::DrawImmediateBatch() {
  const int mode = m_ImmediatePrimitive;
  if (mode < kPrimitiveTriangles || mode > kPrimitiveLines) return;
  const int64_t start = GetAbsoluteTicks();
  const auto count = static_cast<GLsizei>(m_Immediate3.size());
  const auto bytes = static_cast<uint32_t>(m_Immediate3.size() * sizeof(ImmediateVertexGLES3));
  DataBufferGLES30* vertices = nullptr;
  if (bytes >= kClientMemoryBytes) {
    vertices = GetBufferManagerGLES30().Acquire(bytes, kBufferDynamicVertices);
    vertices->RecreateWithData(bytes, m_Immediate3.data());
  }
  if (mode == kPrimitiveQuads) EnsureQuadIndexBuffer();

  const auto* base = vertices != nullptr ? nullptr : reinterpret_cast<const uint8_t*>(m_Immediate3.data());
  const auto source = [&](int components, GLenum type, size_t offset) {
    VertexAttributeSource attribute;
    attribute.present = true;
    attribute.components = components;
    attribute.type = type;
    attribute.stride = sizeof(ImmediateVertexGLES3);
    attribute.pointer = base != nullptr ? base + offset : GLBufferOffset(offset);
    attribute.bindsBuffer = true;
    attribute.buffer = vertices != nullptr ? vertices->GetName() : 0;
    return attribute;
  };
  // Immediate vertices feed every location directly: position, colour, normal, then coordinate sets.
  const DeviceCaps& caps = GetDeviceCaps();
  VertexAttributeSource sources[3 + kTexCoordUnits];
  sources[0] = source(3, GL_FLOAT, offsetof(ImmediateVertexGLES3, position));
  sources[1] = source(4, GL_UNSIGNED_BYTE, offsetof(ImmediateVertexGLES3, color));
  sources[2] = source(3, GL_FLOAT, offsetof(ImmediateVertexGLES3, normal));
  const int units = std::min({caps.maxTexCoords, kTexCoordUnits, caps.maxVertexAttribs - 3});
  for (int unit = 0; unit < units; ++unit)
    sources[3 + unit] =
        source(3, GL_FLOAT, offsetof(ImmediateVertexGLES3, texCoords) + sizeof(float) * 3 * unit);
  SetPrimitiveTypeForDraw(mode == kPrimitiveLines ? kPrimitiveLines : kPrimitiveTriangles);
  SetVertexColorPresent(true);
  BeforeDrawCall(true);
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  SetupVertexAttributesByLocation(sources, 3 + std::max(units, 0));

  const GLuint quadBuffer = mode == kPrimitiveQuads ? m_ImmediateQuadIndices->GetName() : 0;
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadBuffer);
  static constexpr GLenum kModes[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES, GL_LINES};
  if (mode == kPrimitiveQuads)
    gGL.DrawElements(GL_TRIANGLES, count / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
  else
    gGL.DrawArrays(kModes[mode], 0, count);
  const int primitives[] = {count / 3, count - 2, count / 2, count / 2};
  m_Stats.AddDrawCall(primitives[mode], count, start);
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  if (m_ImmediateQuadIndices != nullptr && mode == kPrimitiveQuads) m_ImmediateQuadIndices->MarkUsed();
  if (vertices != nullptr) {
    vertices->MarkUsed();
    vertices->Release();
  }
}
