#pragma once

#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Shaders/Parser/ParseTree.h"

// The client's state objects: a state object of the interface (so callers hold the usual handle) that
// also keeps the real device's object, stored by whichever side creates it (the worker, when it handles
// the creation command; the client itself when it forwards).
template <class Real>
struct ClientDeviceState : Real {
  const Real* real = nullptr;
};
using ClientDeviceBlendState = ClientDeviceState<BlendStateObject>;
using ClientDeviceDepthState = ClientDeviceState<DepthStateObject>;
using ClientDeviceStencilState = ClientDeviceState<StencilStateObject>;
using ClientDeviceRasterState = ClientDeviceState<RasterStateObject>;

// The real object behind a client handle; null stays null.
template <class Real>
const Real* RealStateOf(const Real* client) {
  return client != nullptr ? static_cast<const ClientDeviceState<Real>*>(client)->real : nullptr;
}

// What a render surface's contents are, as far as the client tracks them.
enum ClientSurfaceContent : int32_t {
  kSurfaceContentNone = 0,
  kSurfaceContentCleared = 1,
  kSurfaceContentDrawn = 2,
  kSurfaceContentKept = 3
};

// A render surface handed out by the client; the real device's surface is filled in once it exists.
struct ClientRenderSurface : RenderSurfaceBase {
  RenderSurfaceHandle real = nullptr;
  int32_t depthFormat = 0;
  int32_t content = kSurfaceContentNone;
};

inline RenderSurfaceHandle RealSurfaceOf(RenderSurfaceHandle client) {
  return client != nullptr ? static_cast<ClientRenderSurface*>(client)->real : nullptr;
}

// A combiner pass handed out by the client: its own copy of the stages (the caller's may go away before
// the worker creates the real pass from them) and the real device's handle.
struct ClientTextureCombiners : TextureCombinersHandle {
  std::vector<ShaderKit::ParserTextureStage> stageCopy;
  TextureCombinersHandle* real = nullptr;
};

// GPU skinning state handed out by the client around the real device's. Vertex count, channels, stride and
// bones per vertex live on the real object (the worker skins with them); the destination is the client's
// buffer, which the worker swaps for its own before each skin. The skinning itself goes through the
// client's device calls, so the wrapper's own operations do nothing.
class ClientGPUSkinningInfo final : public GPUSkinningInfo {
 public:
  explicit ClientGPUSkinningInfo(GPUSkinningInfo& real) : m_Real(real) {}

  GPUSkinningInfo& GetReal() const { return m_Real; }

  int GetVertexCount() const override { return m_Real.GetVertexCount(); }
  uint32_t GetChannelMask() const override { return m_Real.GetChannelMask(); }
  int GetStride() const override { return m_Real.GetStride(); }
  int GetBonesPerVertex() const override { return m_Real.GetBonesPerVertex(); }
  void SetVertexCount(int count) override { m_Real.SetVertexCount(count); }
  void SetChannelMask(uint32_t mask) override { m_Real.SetChannelMask(mask); }
  void SetStride(int stride) override { m_Real.SetStride(stride); }
  void SetBonesPerVertex(int bones) override { m_Real.SetBonesPerVertex(bones); }

  void UpdateSourceData(const void*, const void*, bool) override {}
  void UpdateSourceBones(int, const Matrix4x4f*) override {}
  int SkinMesh(bool) override { return 0; }

 private:
  GPUSkinningInfo& m_Real;
};

// Fixed payloads that travel as one piece; the client fills them and the worker reads them, so both sides
// share one layout.
// The present record that may follow a present command.
constexpr uint32_t kGfxPresentRecordSize = 40;

struct GfxCmdClear {
  uint32_t flags;
  float color[4];
  float depth;
  int32_t stencil;
};
struct GfxCmdRect {
  int32_t x, y, width, height;
};
struct GfxCmdMaterial {
  float ambient[4], diffuse[4], specular[4], emissive[4], shininess;
};
struct GfxCmdPresent {
  uint8_t signal;
  uint8_t hasRecord;
  uint8_t padding[2];
  uint32_t presentCount;
};
struct GfxCmdScreenshot {
  int32_t left, bottom, width, height;
  GfxPointerWord pixels;
  GfxPointerWord result;
};
struct GfxCmdReadbackImage {
  GfxPointerWord image;
  int32_t left, bottom, width, height, destX, destY;
  GfxPointerWord result;
};
struct GfxCmdUploadTexture2D {
  GfxTextureId texture;
  int32_t dimension;
  uint32_t dataSize;
  int32_t width, height, format, mipCount;
  uint32_t uploadFlags;
  int32_t skipMipLevels, usageMode, colorSpace;
};
struct GfxCmdUploadTextureSubData2D {
  GfxTextureId texture;
  uint32_t dataSize;
  int32_t mipLevel, x, y, width, height, format, colorSpace;
};
struct GfxCmdUploadTextureCube {
  GfxTextureId texture;
  uint32_t dataSize;
  int32_t faceDataSize, size, format, mipCount;
  uint32_t uploadFlags;
  int32_t colorSpace;
};
struct GfxCmdUploadTexture3D {
  GfxTextureId texture;
  uint32_t dataSize;
  int32_t width, height, depth, format, mipCount;
  uint32_t uploadFlags;
};
struct GfxCmdQueryRegionPair {
  int32_t arguments[6];
  GfxPointerWord reply;
};
struct GfxCmdUploadTextureRegion {
  int32_t a, b, c, d;
  uint32_t dataSize;
  int32_t e;
};
struct GfxCmdSetTexture {
  int32_t shaderType, unit, samplerUnit;
  GfxTextureId texture;
  int32_t dimension;
  float mipBias;
};
struct GfxCmdSetTextureParams {
  GfxTextureId texture;
  int32_t dimension, filter, wrapMode, anisoLevel;
  uint8_t hasMipMap;
  uint8_t padding[3];
  int32_t colorSpace;
};
struct GfxCmdTextureTransform {
  int32_t unit, dimension, texGenMode;
  uint8_t identity;
  uint8_t padding[3];
  float matrix[16];
};
struct GfxCmdCreateCombiners {
  int32_t count;
  int32_t flags;  // first flag + 256 x second flag
};
struct GfxCmdCreateGpuProgram {
  GfxPointerWord source;  // the caller's std::string, read before the client's wait ends
  GfxPointerWord output;  // the caller's creation record
  GfxPointerWord result;
};
struct GfxCmdSetShaders {
  static constexpr int kKinds = 6;
  GfxPointerWord programs[kKinds];
  GfxPointerWord params[kKinds];
  int32_t bufferSizes[kKinds];
};
struct GfxCmdPrepareParams {
  GfxPointerWord subProgram;
  int32_t fogMode;
};
struct GfxCmdColorSurface {
  GfxTextureId texture;
  int32_t width, height, samples, depth, dimension, format;
  uint32_t createFlags;
};
struct GfxCmdDepthSurface {
  GfxTextureId texture;
  int32_t width, height, samples, depth, depthFormat;
  uint32_t createFlags;
};
struct GfxCmdRenderTargets {
  static constexpr int kMaxColors = 4;
  GfxPointerWord colors[kMaxColors];
  GfxPointerWord depth;
  int32_t count, mipLevel, cubeFace;
};
struct GfxCmdSurfacePair {
  GfxPointerWord first, second;
};
struct GfxCmdSurfaceFlags {
  GfxPointerWord surface;
  uint32_t flags, mask;
};
struct GfxCmdGrab {
  GfxPointerWord surface;
  int32_t x, y, width, height;
};
// CPU skinning, batching and GPU skinning. Buffers travel as the client buffer's cell, which holds the
// worker's own buffer; the caller's vertex and index data are read where they are, by address.
struct GfxCmdSkinMesh {
  SkinMeshJob job;
  GfxPointerWord cell;
};
struct GfxCmdBeginStaticBatching {
  VertexChannelBindings channels;
  int32_t topology;
};
struct GfxCmdStaticBatchMesh {
  uint32_t firstVertex, vertexCount;
  IndexBufferData indices;
  int32_t firstIndexByte, indexCount;
};
struct GfxCmdEndStaticBatching {
  GfxPointerWord cell;
  Matrix4x4f matrix;
  uint32_t transformType;
  int32_t sourceChannels;
};
struct GfxCmdBeginDynamicBatching {
  VertexChannelBindings channels;
  uint32_t availableChannels, maxVertices, maxIndices;
  int32_t topology;
};
struct GfxCmdDynamicBatchMesh {
  Matrix4x4f matrix;
  VertexBufferData vertices;
  uint32_t firstVertex, vertexCount;
  IndexBufferData indices;
  int32_t firstIndexByte, indexCount;
};
struct GfxCmdDynamicBatchSprite {
  Matrix4x4f matrix;  // identity when the caller gave none
  SpriteBatchData sprite;
};
struct GfxCmdBatchingStats {
  int32_t triangles, vertices, calls;
};
struct GfxCmdSkinOnGPU {
  GfxPointerWord info, cell;
};
struct GfxCmdSkinSourceData {
  GfxPointerWord info, vertices, influences;
};
struct GfxCmdSkinBonePoses {
  GfxPointerWord info;
  int32_t count;
};
