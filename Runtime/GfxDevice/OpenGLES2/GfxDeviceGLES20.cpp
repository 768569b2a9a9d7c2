// The OpenGL ES 2 device: creation, capability setup, the state record and the render-state operations.
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GpuProgramFactory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GLES2Caps.h"
#include "Runtime/GfxDevice/OpenGLES2/Internal/GLES2States.h"
#include "Runtime/GfxDevice/OpenGLES2/RenderSurfaceGLES2.h"
#include "Runtime/GfxDevice/OpenGLES2/VBOGLES2.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLESCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GlslGpuProgramGLES.h"
#include "Runtime/Platform/DeviceServices.h"

namespace {

constexpr GLenum kBlendFactors[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_DST_COLOR,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_COLOR,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_SRC_ALPHA_SATURATE,
                                    GL_ONE_MINUS_SRC_ALPHA};
constexpr GLenum kBlendEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT,
                                      GL_MAX_EXT};
constexpr GLenum kStencilOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                  GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
constexpr GLenum kCompareFunctions[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

template <size_t N>
GLenum Translate(const GLenum (&table)[N], int value) {
  return value >= 0 && static_cast<size_t>(value) < N ? table[value] : table[0];
}

bool IsMinMax(int equation) {
  return equation == kBlendOpMin || equation == kBlendOpMax;
}

void SetVector(BuiltinShaderParamValues& values, int index, float x, float y, float z, float w) {
  values.SetVectorParam(index, Vector4f(x, y, z, w));
}

}  // namespace

GLenum GLCompareFunction(int function) {
  return Translate(kCompareFunctions, function);
}

GfxDeviceGLES20* CreateGLES20GfxDevice() {
  if (!InitializeGLESContext(2) || !ResolveGLCoreFunctions()) return nullptr;
  ResetGLExtensionCache();
  InitGLES20Caps(GetDeviceCaps());
  return new GfxDeviceGLES20();
}

GfxDeviceGLES20::GfxDeviceGLES20(int glslVersion, GLenum compareZero)
    : m_States(new StateCaches()), m_GLSLVersion(glslVersion), m_CompareZero(compareZero) {
  m_World.SetIdentity();
  m_Projection.SetIdentity();
  m_WorldView.SetIdentity();
}

GfxDeviceGLES20::GfxDeviceGLES20() : GfxDeviceGLES20(200, GL_ALWAYS) {
  PrintfConsole("Creating OpenGLES2.0 graphics device\n");
  RegisterGpuProgramCreator(kGpuProgramGLES2, &CreateGlslGpuProgramGLES);
  OnCreate();
  constexpr int kImmediateQuads = 2048;
  m_QuadIndices.reserve(size_t{kImmediateQuads} * 6);
  for (int quad = 0; quad < kImmediateQuads; ++quad) {
    const uint16_t base = static_cast<uint16_t>(quad * 4);
    for (uint16_t index :
         {uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3), base})
      m_QuadIndices.push_back(index);
  }
  InvalidateState();
  m_Renderer = kRendererGLES20;
  m_UsesOpenGLClipSpace = true;
  m_TextureOriginBottomLeft = true;
  m_DeviceFlagA = true;
  m_DeviceFlagB = false;
  GLint viewport[4] = {0, 0, 0, 0};
  gGL.GetIntegerv(GL_VIEWPORT, viewport);
  GLES2RenderTargets& targets = GLES2RenderTargets::Get();
  targets.SetUpBackBuffer(viewport[2], viewport[3]);
  SetBackBufferColorSurface(targets.GetBackBufferColor());
  SetBackBufferDepthSurface(targets.GetBackBufferDepth());
  m_Stats.SetScreenParams(viewport[2], viewport[3], -1, -1, -1, -1);
}

GfxDeviceGLES20::~GfxDeviceGLES20() {
  delete m_DynamicVBO;
  if (m_QuadElementBuffer != 0) gGL.DeleteBuffers(1, &m_QuadElementBuffer);
  delete m_States;
}

void GfxDeviceGLES20::InvalidateState() {
  m_FogParams.mode = -1;
  std::fill(std::begin(m_FogParams.color), std::end(m_FogParams.color), -1.0f);
  m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;

  m_CurrentBlend = nullptr;
  m_CurrentStencil = nullptr;
  m_CurrentRaster = nullptr;
  m_BlendEnabled = -1;
  std::fill(std::begin(m_BlendFactors), std::end(m_BlendFactors), -1);
  std::fill(std::begin(m_BlendEquations), std::end(m_BlendEquations), -1);
  m_ColorMask = -1;
  m_FF.alphaFunc = 255;
  m_AlphaRef = -1.0f;
  m_CullMode = -1;
  m_PolygonOffset[0] = m_PolygonOffset[1] = -1000.0f;
  m_ScissorEnabled = -1;
  m_NormalizationMode = -1;
  for (float* color : {m_MaterialAmbient, m_MaterialDiffuse, m_MaterialSpecular, m_MaterialEmissive,
                       m_AmbientLight, m_CurrentColor})
    std::fill(color, color + 4, -1.0f);
  m_MaterialShininess = -1.0f;
  m_StencilRef = -1;
  m_ActiveTextureUnit = -1;
  m_FF.colorMaterial = 255;
  m_FF.lightingEnabled = 0;
  m_FF.specularEnabled = 0;
  m_FF.hasVertexColor = 1;
  m_FF.textureUnitCount = 0;
  m_TexGenPositionUnits = m_TexGenNormalUnits = 0;
  m_FF.lightCount = 0;
  std::fill(std::begin(m_FF.lightType), std::end(m_FF.lightType), 1);
  m_MirroredFrontFace = m_UserFrontFace = false;
  gGL.FrontFace(GL_CW);
  for (FFTextureUnit& unit : m_Units)
    unit.Init();
  m_Program = nullptr;
  m_ProgramParams = nullptr;
  m_ProgramValues.clear();
  InvalidateCurrentProgram();
  std::fill(std::begin(m_Viewport), std::end(m_Viewport), 0);
  std::fill(std::begin(m_Scissor), std::end(m_Scissor), 0);
  ResetImmediateState();
  DisableAllVertexAttribArrays();

  m_TransformDirty = 7;
  if (IsGfxDevice()) ApplyPendingRenderTarget();

  DepthStateDesc depth;
  depth.depthWrite = false;
  depth.depthFunc = kCompareDisabled;
  m_CurrentDepth = CreateDepthState(depth);
  gGL.DepthFunc(GL_NEVER);
  gGL.Disable(GL_DEPTH_TEST);
  gGL.DepthMask(GL_FALSE);

  for (int index :
       {kShaderVecFrontMaterialEmission, kShaderVecFrontMaterialAmbient, kShaderVecFrontMaterialDiffuse,
        kShaderVecFrontMaterialSpecular, kShaderVecFrontMaterialShininess, kShaderVecFFColor})
    SetVector(m_BuiltinParamValues, index, 1, 1, 1, 1);
  for (int unit = 0; unit < 8; ++unit)
    SetVector(m_BuiltinParamValues, kShaderVecTextureEnvColor0 + unit, 0, 0, 0, 0);
  for (int index : {kShaderVecAlphaTestReference, kShaderVecFogColor, kShaderVecFogParams})
    SetVector(m_BuiltinParamValues, index, 0, 0, 0, 0);
}

void GfxDeviceGLES20::BeforePluginRender() {
  ApplyPendingRenderTarget();
}

void GfxDeviceGLES20::ApplyPendingRenderTarget() {
  GLES2RenderTargets::Get().ApplyRenderTargets();
}

const BlendStateObject* GfxDeviceGLES20::CreateBlendState(const BlendStateDesc& desc) {
  return &m_States->blend.FindOrCreate(desc, [](GLES2BlendState& state) {
    const BlendStateDesc& d = state.desc;
    state.srcColor = Translate(kBlendFactors, d.srcBlend);
    state.dstColor = Translate(kBlendFactors, d.dstBlend);
    state.srcAlpha = Translate(kBlendFactors, d.srcBlendAlpha);
    state.dstAlpha = Translate(kBlendFactors, d.dstBlendAlpha);
    state.equationColor = Translate(kBlendEquations, d.blendOp);
    state.equationAlpha = Translate(kBlendEquations, d.blendOpAlpha);
    state.blendingOff = d.srcBlend == kBlendOne && d.dstBlend == kBlendZero && d.srcBlendAlpha == kBlendOne &&
                        d.dstBlendAlpha == kBlendZero;
  });
}

GLenum GfxDeviceGLES20::CompareFunctionToGL(int function) const {
  return function == kCompareDisabled ? m_CompareZero : GLCompareFunction(function);
}

const DepthStateObject* GfxDeviceGLES20::CreateDepthState(const DepthStateDesc& desc) {
  return &m_States->depth.FindOrCreate(
      desc, [this](GLES2DepthState& state) { state.func = CompareFunctionToGL(state.desc.depthFunc); });
}

const StencilStateObject* GfxDeviceGLES20::CreateStencilState(const StencilStateDesc& desc) {
  return &m_States->stencil.FindOrCreate(desc, [this](GLES2StencilState& state) {
    const StencilStateDesc& d = state.desc;
    state.funcFront = CompareFunctionToGL(d.stencilFuncFront);
    state.funcBack = CompareFunctionToGL(d.stencilFuncBack);
    state.failFront = Translate(kStencilOps, d.stencilFailOpFront);
    state.zFailFront = Translate(kStencilOps, d.stencilZFailOpFront);
    state.passFront = Translate(kStencilOps, d.stencilPassOpFront);
    state.failBack = Translate(kStencilOps, d.stencilFailOpBack);
    state.zFailBack = Translate(kStencilOps, d.stencilZFailOpBack);
    state.passBack = Translate(kStencilOps, d.stencilPassOpBack);
  });
}

const RasterStateObject* GfxDeviceGLES20::CreateRasterState(const RasterStateDesc& desc) {
  return &m_States->raster.FindOrCreate(desc, [](GLES2RasterState&) {});
}

void GfxDeviceGLES20::SetBlendState(const BlendStateObject* state, float alphaRef) {
  if (state == m_CurrentBlend && alphaRef == m_AlphaRef) return;
  m_CurrentBlend = state;
  if (state == nullptr) return;
  ApplyBlendGLState(static_cast<const GLES2BlendState&>(*state), alphaRef);
}

void GfxDeviceGLES20::ApplyBlendGLState(const GLES2BlendState& state, float alphaRef) {
  const DeviceCaps& caps = GetDeviceCaps();
  const BlendStateDesc& desc = state.desc;
  bool blendingOff = state.blendingOff;
  GLenum factors[4] = {state.srcColor, state.dstColor, state.srcAlpha, state.dstAlpha};
  int mask = desc.renderTargetWriteMask;
  if (!ActiveTargetHasColor()) {
    mask = 0;
  } else if (mask == 0 && caps.emulateZeroColorMask) {
    mask = 15;
    blendingOff = false;
    factors[0] = factors[2] = GL_ZERO;
    factors[1] = factors[3] = GL_ONE;
  } else if (mask != 0 && mask != 15 && !blendingOff && caps.forceFullColorMaskMSAA &&
             ActiveColorSamples() > 1) {
    mask = 15;
  }
  if (mask != m_ColorMask) {
    gGL.ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
    m_ColorMask = mask;
  }
  if (blendingOff) {
    if (m_BlendEnabled != 0) gGL.Disable(GL_BLEND);
    m_BlendEnabled = 0;
  } else {
    if (!std::equal(factors, factors + 4, m_BlendFactors,
                    [](GLenum a, int b) { return static_cast<int>(a) == b; })) {
      gGL.BlendFuncSeparate(factors[0], factors[1], factors[2], factors[3]);
      std::copy(factors, factors + 4, m_BlendFactors);
    }
    const bool unsupportedMinMax =
        (IsMinMax(desc.blendOp) || IsMinMax(desc.blendOpAlpha)) && !caps.hasBlendMinMax;
    if (!unsupportedMinMax && (static_cast<int>(state.equationColor) != m_BlendEquations[0] ||
                               static_cast<int>(state.equationAlpha) != m_BlendEquations[1])) {
      gGL.BlendEquationSeparate(state.equationColor, state.equationAlpha);
      m_BlendEquations[0] = static_cast<int>(state.equationColor);
      m_BlendEquations[1] = static_cast<int>(state.equationAlpha);
    }
    if (m_BlendEnabled != 1) gGL.Enable(GL_BLEND);
    m_BlendEnabled = 1;
  }
  int alphaFunc = desc.alphaTest;
  constexpr float kNearZeroAlpha = 0.01f;
  if (alphaFunc == kCompareGreater && alphaRef <= kNearZeroAlpha && caps.skipNearZeroAlphaTest)
    alphaFunc = kCompareDisabled;
  if (caps.hasAlphaTestQCOM && (alphaFunc != m_FF.alphaFunc || alphaRef != m_AlphaRef)) {
    if (alphaFunc != kCompareDisabled) {
      gGL.AlphaFuncQCOM(GLCompareFunction(alphaFunc), alphaRef);
      gGL.Enable(GL_ALPHA_TEST_QCOM);
    } else {
      gGL.Disable(GL_ALPHA_TEST_QCOM);
    }
  }
  m_FF.alphaFunc = static_cast<uint8_t>(alphaFunc);
  m_AlphaRef = alphaRef;
}

void GfxDeviceGLES20::SetDepthState(const DepthStateObject* state) {
  if (state == m_CurrentDepth || state == nullptr) return;
  const DepthStateDesc& next = state->desc;
  const int previousFunc = m_CurrentDepth != nullptr ? m_CurrentDepth->desc.depthFunc : -1;
  const bool previousWrite = m_CurrentDepth != nullptr ? m_CurrentDepth->desc.depthWrite : !next.depthWrite;
  if (next.depthFunc != previousFunc) {
    if (next.depthFunc == kCompareDisabled) {
      gGL.Disable(GL_DEPTH_TEST);
    } else {
      if (previousFunc == kCompareDisabled || previousFunc < 0) gGL.Enable(GL_DEPTH_TEST);
      gGL.DepthFunc(static_cast<const GLES2DepthState&>(*state).func);
    }
  }
  if (next.depthWrite != previousWrite) gGL.DepthMask(next.depthWrite ? GL_TRUE : GL_FALSE);
  m_CurrentDepth = state;
}

void GfxDeviceGLES20::SetStencilState(const StencilStateObject* state, int stencilRef) {
  if (state == m_CurrentStencil && stencilRef == m_StencilRef) return;
  m_CurrentStencil = state;
  if (state == nullptr) return;
  const auto& stencil = static_cast<const GLES2StencilState&>(*state);
  const StencilStateDesc& desc = stencil.desc;
  if (desc.stencilEnable != 0)
    gGL.Enable(GL_STENCIL_TEST);
  else
    gGL.Disable(GL_STENCIL_TEST);
  if (GetDeviceCaps().hasTwoSidedStencil) {
    gGL.StencilFuncSeparate(GL_FRONT, stencil.funcFront, stencilRef, desc.readMask);
    gGL.StencilOpSeparate(GL_FRONT, stencil.failFront, stencil.zFailFront, stencil.passFront);
    gGL.StencilFuncSeparate(GL_BACK, stencil.funcBack, stencilRef, desc.readMask);
    gGL.StencilOpSeparate(GL_BACK, stencil.failBack, stencil.zFailBack, stencil.passBack);
  } else {
    gGL.StencilFunc(stencil.funcFront, stencilRef, desc.readMask);
    gGL.StencilOp(stencil.failFront, stencil.zFailFront, stencil.passFront);
  }
  gGL.StencilMask(desc.writeMask);
  m_StencilRef = stencilRef;
}

void GfxDeviceGLES20::SetRasterState(const RasterStateObject* state) {
  m_CurrentRaster = state;
  if (state == nullptr) return;
  const RasterStateDesc& desc = state->desc;
  if (desc.cullMode != m_CullMode) {
    if (desc.cullMode == kCullOff) {
      gGL.Disable(GL_CULL_FACE);
    } else {
      gGL.CullFace(desc.cullMode == kCullFront ? GL_FRONT : GL_BACK);
      gGL.Enable(GL_CULL_FACE);
    }
    m_CullMode = desc.cullMode;
  }
  const float units = static_cast<float>(desc.depthBias);
  if (desc.slopeScaledDepthBias != m_PolygonOffset[0] || units != m_PolygonOffset[1]) {
    gGL.PolygonOffset(desc.slopeScaledDepthBias, units);
    if (desc.slopeScaledDepthBias == 0.0f && units == 0.0f)
      gGL.Disable(GL_POLYGON_OFFSET_FILL);
    else
      gGL.Enable(GL_POLYGON_OFFSET_FILL);
    m_PolygonOffset[0] = desc.slopeScaledDepthBias;
    m_PolygonOffset[1] = units;
  }
}

void GfxDeviceGLES20::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) {
  ApplyPendingRenderTarget();
  GLbitfield bits = 0;
  if ((clearFlags & kClearColor) != 0 && ActiveTargetHasColor()) {
    if (m_ColorMask != 15) gGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_ColorMask = 15;
    m_CurrentBlend = nullptr;
    gGL.ClearColor(color[0], color[1], color[2], color[3]);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if ((clearFlags & kClearDepth) != 0) {
    DepthStateDesc cleared;
    cleared.depthWrite = true;
    cleared.depthFunc = kCompareDisabled;
    m_CurrentDepth = CreateDepthState(cleared);
    gGL.DepthFunc(GL_NEVER);
    gGL.Disable(GL_DEPTH_TEST);
    gGL.DepthMask(GL_TRUE);
    gGL.ClearDepthf(depth);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if ((clearFlags & kClearStencil) != 0) {
    m_CurrentStencil = nullptr;
    m_StencilRef = -1;
    gGL.Disable(GL_STENCIL_TEST);
    gGL.StencilMask(255);
    gGL.ClearStencil(stencil);
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  gGL.Clear(bits);
}

void GfxDeviceGLES20::SetFrontFaceFlags(bool mirrored, bool user) {
  if (mirrored == m_MirroredFrontFace && user == m_UserFrontFace) return;
  m_MirroredFrontFace = mirrored;
  m_UserFrontFace = user;
  gGL.FrontFace(mirrored == user ? GL_CW : GL_CCW);
}

void GfxDeviceGLES20::SetUserBackfaceMode(bool enable) {
  SetFrontFaceFlags(m_MirroredFrontFace, enable);
}

void GfxDeviceGLES20::SetNormalizationAndBackface(int normalizationMode, bool mirrored) {
  m_NormalizationMode = normalizationMode;
  SetFrontFaceFlags(mirrored, m_UserFrontFace);
}

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height) {
  m_Viewport[0] = x;
  m_Viewport[1] = y;
  m_Viewport[2] = width;
  m_Viewport[3] = height;
  SendViewport();
}

void GfxDeviceGLES20::SendViewport() {
  GLES2RenderTargets::Get().SetViewport(m_Viewport);
}

bool GfxDeviceGLES20::ActiveTargetHasColor() const {
  return GLES2RenderTargets::Get().ActiveTargetHasColor();
}

int GfxDeviceGLES20::ActiveColorSamples() const {
  return GLES2RenderTargets::Get().GetActiveColorSamples();
}

void GfxDeviceGLES20::GetViewport(int out[4]) const {
  std::copy(m_Viewport, m_Viewport + 4, out);
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height) {
  if (m_ScissorEnabled != 1) gGL.Enable(GL_SCISSOR_TEST);
  m_ScissorEnabled = 1;
  m_Scissor[0] = x;
  m_Scissor[1] = y;
  m_Scissor[2] = width;
  m_Scissor[3] = height;
  SendScissor();
}

void GfxDeviceGLES20::SendScissor() {
  GLES2RenderTargets::Get().SetScissor(m_Scissor);
}

void GfxDeviceGLES20::DisableScissor() {
  if (m_ScissorEnabled != 0) gGL.Disable(GL_SCISSOR_TEST);
  m_ScissorEnabled = 0;
}

void GfxDeviceGLES20::GetScissorRect(int out[4]) const {
  std::copy(m_Scissor, m_Scissor + 4, out);
}
