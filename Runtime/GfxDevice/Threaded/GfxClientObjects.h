#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"

// The client's state objects: the description the client compares, and the real device's object that
// the worker stores behind it when it handles the creation command.
template <class Desc, class Real>
struct ClientDeviceState {
  Desc desc;
  const Real* real = nullptr;
};
using ClientDeviceBlendState = ClientDeviceState<BlendStateDesc, BlendStateObject>;
using ClientDeviceDepthState = ClientDeviceState<DepthStateDesc, DepthStateObject>;
using ClientDeviceStencilState = ClientDeviceState<StencilStateDesc, StencilStateObject>;
using ClientDeviceRasterState = ClientDeviceState<RasterStateDesc, RasterStateObject>;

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
struct GfxCmdUploadTexture2D {
  GfxTextureId texture;
  int32_t dimension;
  uint32_t dataSize;
  int32_t width, height, format, mipCount;
  uint32_t uploadFlags;
  int32_t skipMipLevels, usageMode, colorSpace;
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
