// The Metal device's geometry: vertex buffers and their streams, vertex descriptors, the index upload ring,
// draws and immediate mode.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

namespace {

constexpr uint32_t kMaxUploadIndices = 64000;
constexpr size_t kMinimumUploadBytes = 0x20000;
constexpr size_t kImmediateFlushVertices = 2043;
constexpr int kProgramStageVertex = 0;

uint8_t ColorByte(float value) {
  if (!(value > 0.0f)) return 0;  // at or below 0, and NaN
  if (value > 1.0f) return 255;
  return static_cast<uint8_t>(std::lround(value * 255.0f));
}

template <class T>
void AppendBytes(std::string& key, const T& value, size_t size = sizeof(T)) {
  key.append(reinterpret_cast<const char*>(&value), size);
}

}  // namespace

VBO* GfxDeviceMetal::CreateVBO() {
  auto* vbo = new MetalVBO(*this);
  LinkVBO(*vbo);
  return vbo;
}

void GfxDeviceMetal::DeleteVBO(VBO* vbo) {
  delete vbo;  // the buffer unlinks itself
}

DynamicMetalVBO& GfxDeviceMetal::GetMetalDynamicVBO() {
  if (m_DynamicVBO == nullptr) m_DynamicVBO = std::make_unique<DynamicMetalVBO>(*this);
  return *m_DynamicVBO;
}

void GfxDeviceMetal::ForgetVertexStreams() {
  m_Streams.fill(StreamBinding());
}

void GfxDeviceMetal::SetVertexStream(int stream, const std::shared_ptr<mtl::Buffer>& buffer, size_t offset) {
  EnsureRenderPass();
  if (m_Encoder == nullptr || stream < 0 || stream >= kMaxVertexStreams) return;
  StreamBinding& bound = m_Streams[static_cast<size_t>(stream)];
  if (bound.buffer == buffer && bound.offset == offset) return;
  bound = {buffer, offset};
  m_Encoder->SetVertexBuffer(buffer, offset, stream + 1);
}

const MetalVertexLayout* GfxDeviceMetal::GetVertexDescriptor(const VertexChannelBindings& channels,
                                                             const MetalStreamLayout& streams,
                                                             uint32_t strideWord) {
  const MetalTexGenMasks texGen;  // no tex-gen on this device yet
  std::string key;
  AppendBytes(key, strideWord);
  // The bindings without their trailing padding, which may hold anything.
  AppendBytes(key, channels, offsetof(VertexChannelBindings, isDefault) + sizeof(channels.isDefault));
  AppendBytes(key, streams);
  AppendBytes(key, texGen);
  auto found = m_VertexLayouts.find(key);
  if (found == m_VertexLayouts.end())
    found = m_VertexLayouts.emplace(key, BuildMetalVertexLayout(channels, streams, strideWord, texGen)).first;
  return &found->second;
}

const MetalVertexLayout* GfxDeviceMetal::GetChannelVertexDescriptor(const VertexChannelBindings& channels,
                                                                    uint32_t channelMask) {
  uint32_t strideWord = 0;
  const MetalStreamLayout streams = MetalInterleavedLayout(channelMask, strideWord);
  return GetVertexDescriptor(channels, streams, strideWord);
}

const MetalVertexLayout* GfxDeviceMetal::GetImmediateVertexDescriptor(int unitCount, uint32_t inputFlags) {
  const MetalTexGenMasks texGen;
  const std::array<int32_t, 4> key = {unitCount, static_cast<int32_t>(inputFlags),
                                      static_cast<int32_t>(texGen.position),
                                      static_cast<int32_t>(texGen.normal)};
  auto found = m_ImmediateLayouts.find(key);
  if (found == m_ImmediateLayouts.end())
    found = m_ImmediateLayouts.emplace(key, BuildMetalImmediateLayout(unitCount, inputFlags, texGen)).first;
  return &found->second;
}

bool GfxDeviceMetal::PrepareGeometryDraw(const MetalVertexLayout* layout,
                                         const VertexChannelBindings& channels) {
  if (layout != nullptr && layout->readsConstantColor) {
    EnsureRenderPass();
    if (m_Encoder != nullptr) m_Encoder->SetVertexBuffer(m_ConstantColor, 0, kMetalConstantColorBuffer);
  }
  return PrepareDraw(layout, channels);
}

uint8_t* GfxDeviceMetal::ReserveUpload(uint32_t indexCount, size_t& bytes) {
  bytes = indexCount <= kMaxUploadIndices ? size_t{indexCount} * 2 : size_t{kMaxUploadIndices} * 2;
  MetalRingEntry& entry = m_UploadRing.Current();
  entry.EnsureCapacity(*m_Device, bytes, kMinimumUploadBytes);
  return entry.Cursor();
}

void GfxDeviceMetal::DrawIndexed(PrimitiveKind kind, uint32_t indexCount,
                                 const std::shared_ptr<mtl::Buffer>& indices, size_t offset) {
  constexpr int kUInt16 = 0;
  m_Encoder->DrawIndexedPrimitives(ToMetalPrimitiveType(kind), static_cast<int>(indexCount), kUInt16, indices,
                                   offset);
}

void GfxDeviceMetal::DrawVertices(PrimitiveKind kind, uint32_t vertexCount) {
  m_Encoder->DrawPrimitives(ToMetalPrimitiveType(kind), 0, static_cast<int>(vertexCount));
}

// --- Immediate mode ---

void GfxDeviceMetal::ImmediateBegin(int primitive) {
  m_ImmediateMode = primitive;
  m_Immediate.clear();
  m_ImmediateColorGiven = false;
}

void GfxDeviceMetal::ImmediateVertex(float x, float y, float z) {
  const size_t count = m_Immediate.size();
  const size_t boundary = m_ImmediateMode == kPrimitiveTriangles ? 3 : 4;
  if (count > kImmediateFlushVertices && count % boundary == 0) {
    const bool colorGiven = m_ImmediateColorGiven;
    ImmediateEnd();
    ImmediateBegin(m_ImmediateMode);
    m_ImmediateColorGiven = colorGiven;
  }
  m_ImmediateCurrent.position[0] = x;
  m_ImmediateCurrent.position[1] = y;
  m_ImmediateCurrent.position[2] = z;
  m_Immediate.push_back(m_ImmediateCurrent);
}

void GfxDeviceMetal::ImmediateNormal(float x, float y, float z) {
  m_ImmediateCurrent.normal[0] = x;
  m_ImmediateCurrent.normal[1] = y;
  m_ImmediateCurrent.normal[2] = z;
}

void GfxDeviceMetal::ImmediateColor(float r, float g, float b, float a) {
  m_ImmediateCurrent.color[0] = ColorByte(r);
  m_ImmediateCurrent.color[1] = ColorByte(g);
  m_ImmediateCurrent.color[2] = ColorByte(b);
  m_ImmediateCurrent.color[3] = ColorByte(a);
  m_ImmediateColorGiven = true;
}

void GfxDeviceMetal::ImmediateTexCoordAll(float x, float y, float z) {
  for (int unit = 0; unit < kMetalImmediateTexCoordUnits; ++unit)
    ImmediateTexCoord(unit, x, y, z);
}

void GfxDeviceMetal::ImmediateTexCoord(int unit, float x, float y, float z) {
  if (unit < 0 || unit >= kMetalImmediateTexCoordUnits) {
    ErrorString(FormatString("Invalid unit for GL texcoord (got %i but only 0..%i valid)", unit,
                             kMetalImmediateTexCoordUnits - 1));
    return;
  }
  float* coords = m_ImmediateCurrent.texCoords[unit];
  coords[0] = x;
  coords[1] = y;
  coords[2] = z;
}

void GfxDeviceMetal::ImmediateEnd() {
  if (m_Immediate.empty()) return;
  const int64_t start = GetAbsoluteTicks();
  const auto count = static_cast<uint32_t>(m_Immediate.size());
  int unitCount = 0;
  VertexChannelBindings channels = m_ShaderChannels;
  if (!IsShaderActive(kProgramStageVertex)) {
    channels.Init();
    unitCount = std::min(GetDeviceCaps().maxTexUnits, kMetalImmediateTexCoordUnits);
    channels.Bind(kMeshChannelVertex, 1);
    channels.Bind(kMeshChannelColor, 2);
    channels.Bind(kMeshChannelNormal, 3);
    channels.Bind(kMeshChannelTexCoord0, 5);
    channels.Bind(kMeshChannelTexCoord1, 6);
  }
  const uint32_t inputFlags = kImmediatePosition | kImmediateNormal | kImmediateTexCoord0 |
                              kImmediateTexCoord1 |
                              (m_ImmediateColorGiven ? kImmediateColor : kImmediateNoColor);
  DynamicMetalVBO& dynamic = GetMetalDynamicVBO();
  const size_t offset =
      dynamic.WriteVertices(m_Immediate.data(), m_Immediate.size() * sizeof(MetalImmediateVertex));
  SetVertexStream(0, dynamic.GetVertexBuffer(), offset);
  const bool prepared = PrepareGeometryDraw(GetImmediateVertexDescriptor(unitCount, inputFlags), channels);
  m_Immediate.clear();
  if (!prepared) return;
  int primitives = 0;
  switch (m_ImmediateMode) {
    case kPrimitiveQuads: {
      const uint32_t quads = std::min<uint32_t>(count / 4, DynamicMetalVBO::kMaxQuads);
      DrawIndexed(kPrimitiveTriangles, quads * 6, dynamic.GetQuadIndexBuffer(), 0);
      primitives = static_cast<int>(quads * 2);
      break;
    }
    case kPrimitiveTriangles:
    case kPrimitiveTriangleStrip:
    case kPrimitiveLines:
      DrawVertices(static_cast<PrimitiveKind>(m_ImmediateMode), count);
      primitives = GetPrimitiveCount(static_cast<int>(count), static_cast<PrimitiveKind>(m_ImmediateMode));
      break;
    default:
      return;  // no other primitive is drawn in immediate mode
  }
  GetFrameStats().AddDrawCall(primitives, static_cast<int>(count), start);
}

void GfxDeviceMetal::ClearWithQuad(uint32_t clearFlags, const float color[4], float depth) {
  const BlendStateObject* blend = m_Blend;
  const DepthStateObject* depthState = m_Depth;
  const float alphaRef = m_BuiltinParamValues.GetVectorParam(kShaderVecAlphaTestReference).x;
  const Matrix4x4f world = m_World, projection = m_Projection;
  Matrix4x4f view;
  std::copy(GetViewMatrix(), GetViewMatrix() + 16, view.m_Data);

  BlendStateDesc writeColor;
  writeColor.renderTargetWriteMask = (clearFlags & kClearColor) != 0 ? 15 : 0;
  SetBlendState(CreateBlendState(writeColor), 0.0f);
  DepthStateDesc writeDepth;
  writeDepth.depthWrite = (clearFlags & kClearDepth) != 0;
  writeDepth.depthFunc = kCompareAlways;
  SetDepthState(CreateDepthState(writeDepth));
  Matrix4x4f identity;
  identity.SetIdentity();
  SetViewMatrix(identity.m_Data);
  SetWorldMatrix(identity.m_Data);
  SetProjectionMatrix(identity);
  // Metal's clip-space depth runs 0..1, so the clear depth is the quad's z.
  ImmediateBegin(kPrimitiveQuads);
  ImmediateColor(color[0], color[1], color[2], color[3]);
  ImmediateVertex(-1, -1, depth);
  ImmediateVertex(-1, 1, depth);
  ImmediateVertex(1, 1, depth);
  ImmediateVertex(1, -1, depth);
  ImmediateEnd();

  SetProjectionMatrix(projection);
  SetViewMatrix(view.m_Data);
  SetWorldMatrix(world.m_Data);
  if (blend != nullptr) SetBlendState(blend, alphaRef);
  if (depthState != nullptr) SetDepthState(depthState);
}
