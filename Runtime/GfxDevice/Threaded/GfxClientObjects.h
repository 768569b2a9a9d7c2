#pragma once

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"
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
