#include "Runtime/GfxDevice/NullGfxDevice.h"

#include "Runtime/GfxDevice/Internal/DiscardingDynamicVBO.h"
#include "Runtime/GfxDevice/Internal/StateObjectCache.h"

class NullGfxDevice::StateCache {
 public:
  StateObjectCache<BlendStateDesc, BlendStateObject> blend;
  StateObjectCache<DepthStateDesc, DepthStateObject> depth;
  StateObjectCache<StencilStateDesc, StencilStateObject> stencil;
  StateObjectCache<RasterStateDesc, RasterStateObject> raster;
};

NullGfxDevice::NullGfxDevice() : m_States(new StateCache()) {
  m_World.SetIdentity();
  m_View.SetIdentity();
  m_Projection.SetIdentity();
  m_Renderer = kRendererNull;
  m_UsesOpenGLClipSpace = true;
  OnCreate();
}

NullGfxDevice::~NullGfxDevice() {
  delete m_DynamicVBO;
  delete m_States;
}

const BlendStateObject* NullGfxDevice::CreateBlendState(const BlendStateDesc& desc) {
  return &m_States->blend.FindOrCreate(desc, [](BlendStateObject&) {});
}

const DepthStateObject* NullGfxDevice::CreateDepthState(const DepthStateDesc& desc) {
  return &m_States->depth.FindOrCreate(desc, [](DepthStateObject&) {});
}

const StencilStateObject* NullGfxDevice::CreateStencilState(const StencilStateDesc& desc) {
  return &m_States->stencil.FindOrCreate(desc, [](StencilStateObject&) {});
}

const RasterStateObject* NullGfxDevice::CreateRasterState(const RasterStateDesc& desc) {
  return &m_States->raster.FindOrCreate(desc, [](RasterStateObject&) {});
}

void NullGfxDevice::SetWorldMatrix(const float matrix[16]) {
  std::copy(matrix, matrix + 16, m_World.m_Data);
}

void NullGfxDevice::SetViewMatrix(const float matrix[16]) {
  std::copy(matrix, matrix + 16, m_View.m_Data);
  m_World.SetIdentity();
}

void NullGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix) {
  m_Projection = matrix;
}

void NullGfxDevice::GetWorldViewMatrix(Matrix4x4f& out) {
  out = m_View;
  out *= m_World;
}

void NullGfxDevice::SetNormalizationAndBackface(int normalizationMode, bool mirrored) {
  m_NormalizationMode = normalizationMode;
  m_Mirrored = mirrored;
}

void NullGfxDevice::SetViewport(int x, int y, int width, int height) {
  m_Viewport[0] = x;
  m_Viewport[1] = y;
  m_Viewport[2] = width;
  m_Viewport[3] = height;
}

void NullGfxDevice::GetViewport(int out[4]) const {
  std::copy(m_Viewport, m_Viewport + 4, out);
}

void NullGfxDevice::GetScissorRect(int out[4]) const {
  std::fill(out, out + 4, 0);
}

void NullGfxDevice::SetTextureParams(GfxTextureId texture, TextureDimension dimension, FilterModeKind filter,
                                     int wrapMode, int anisoLevel, bool hasMipMap, int colorSpace) {
  m_LastTextureParams = {texture, dimension, filter, wrapMode, anisoLevel, hasMipMap, colorSpace};
  ++m_TextureParamsCalls;
}

DynamicVBO& NullGfxDevice::GetDynamicVBO() {
  if (m_DynamicVBO == nullptr) m_DynamicVBO = new DiscardingDynamicVBO();
  return *m_DynamicVBO;
}

void NullGfxDevice::ImmediateBegin(int primitive) {
  m_ImmediatePrimitive = primitive;
  m_ImmediateVertices = 0;
}
