#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Internal/StateObjectCache.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

// The OpenGL ES 2 state objects: each description with the GL values the device precomputes for it.
struct GLES2BlendState : BlendStateObject {
  GLenum srcColor, dstColor, srcAlpha, dstAlpha;
  GLenum equationColor, equationAlpha;
  bool blendingOff;
};

struct GLES2DepthState : DepthStateObject {
  GLenum func;
};

struct GLES2StencilState : StencilStateObject {
  GLenum funcFront, funcBack;
  GLenum failFront, zFailFront, passFront;
  GLenum failBack, zFailBack, passBack;
};

struct GLES2RasterState : RasterStateObject {};

struct GfxDeviceGLES20::StateCaches {
  StateObjectCache<BlendStateDesc, GLES2BlendState> blend;
  StateObjectCache<DepthStateDesc, GLES2DepthState> depth;
  StateObjectCache<StencilStateDesc, GLES2StencilState> stencil;
  StateObjectCache<RasterStateDesc, GLES2RasterState> raster;
};

// CompareFunction to GL: 0 and 8 both always.
GLenum GLCompareFunction(int function);
