#pragma once

#include <cstdint>

#include "Runtime/Shaders/Core/TexEnvData.h"

// Values and records that cross the graphics device interface. Cheap to include: no device types here.

// The engine's identifier of a device texture; each device maps it to its native texture.
using GfxTextureId = uint32_t;
// A device's own handle of a texture or buffer (a GL name, or an object address).
using GfxNativeHandle = uintptr_t;

// Which device a process runs; kept in the device and reported by GetRenderer.
enum RendererKind : int32_t {
  kRendererNull = 4,
  kRendererGLES20 = 8,
  kRendererGLES30 = 11,
  kRendererMetal = 16
};

// What kind of texture a device texture is. OpenGL ES has a target only for 2D and cube textures.
enum class TextureDimension : int32_t { None = 0, Dim1D = 1, Dim2D = 2, Dim3D = 3, DimCube = 4, Any = 5 };

// Texture sampling filter. Without mip maps a device samples trilinear as bilinear.
enum class FilterModeKind : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };

// For depth, Disabled turns the test off; for the alpha test, Disabled means no test.
enum CompareFunction : int32_t {
  kCompareDisabled = 0,
  kCompareNever,
  kCompareLess,
  kCompareEqual,
  kCompareLessEqual,
  kCompareGreater,
  kCompareNotEqual,
  kCompareGreaterEqual,
  kCompareAlways
};

enum BlendFactor : int32_t {
  kBlendZero = 0,
  kBlendOne,
  kBlendDstColor,
  kBlendSrcColor,
  kBlendOneMinusDstColor,
  kBlendSrcAlpha,
  kBlendOneMinusSrcColor,
  kBlendDstAlpha,
  kBlendOneMinusDstAlpha,
  kBlendSrcAlphaSaturate,
  kBlendOneMinusSrcAlpha
};

// 5-20 are logical operations, which the OpenGL ES devices do not translate.
enum BlendOp : int32_t { kBlendOpAdd = 0, kBlendOpSub, kBlendOpRevSub, kBlendOpMin, kBlendOpMax };

enum StencilOp : int32_t {
  kStencilOpKeep = 0,
  kStencilOpZero,
  kStencilOpReplace,
  kStencilOpIncrSat,
  kStencilOpDecrSat,
  kStencilOpInvert,
  kStencilOpIncrWrap,
  kStencilOpDecrWrap
};

enum CullMode : int32_t { kCullOff = 0, kCullFront = 1, kCullBack = 2 };

enum ClearFlags : uint32_t { kClearColor = 1, kClearDepth = 2, kClearStencil = 4, kClearAll = 7 };

// Mesh and dynamic drawing topology. Immediate mode uses the first four.
enum PrimitiveKind : int32_t {
  kPrimitiveTriangles = 0,
  kPrimitiveTriangleStrip,
  kPrimitiveQuads,
  kPrimitiveLines,
  kPrimitiveLineStrip,
  kPrimitivePoints
};

// Primitives a draw of `count` indices (or vertices) makes, for the statistics.
int GetPrimitiveCount(int count, PrimitiveKind kind);

// The mesh vertex channels, in their fixed order.
enum MeshChannel : int32_t {
  kMeshChannelVertex = 0,
  kMeshChannelNormal,
  kMeshChannelColor,
  kMeshChannelTexCoord0,
  kMeshChannelTexCoord1,
  kMeshChannelTangent,
  kMeshChannelCount
};

// Channel formats as meshes store them.
enum VertexChannelFormat : uint8_t {
  kChannelFormatFloat = 0,
  kChannelFormatFloat16 = 1,
  kChannelFormatColor = 2,
  kChannelFormatByte = 3
};

// Default size in bytes, component count and format of each channel (12, 12, 4, 8, 8, 16).
int GetDefaultChannelSize(int channel);
int GetDefaultChannelDimension(int channel);
int GetDefaultChannelFormat(int channel);
// Sum of the default sizes over the channels of the mask (bits 0-5).
int GetDefaultVertexStride(uint32_t channelMask);
// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT", case-insensitive; -1 otherwise.
int GetShaderChannelFromName(const char* name);

// Bits 0-1 of the word passed with a world matrix: how normals are normalised; bit 2: mirrored.
enum TransformType : uint32_t {
  kNoScaleTransform = 0,
  kUniformScaleTransform = 1,
  kNonUniformScaleTransform = 2,
  kNormalizationMask = 3,
  kOddNegativeScaleTransform = 4
};

enum FogMode : int32_t { kFogDisabled = 0, kFogLinear = 1, kFogExp = 2, kFogExp2 = 3 };

// Render-state descriptions: value records compared byte-wise as a whole, so build them zero-filled (the
// constructors do) and set fields afterwards.
struct BlendStateDesc {
  int32_t srcBlend = kBlendOne;
  int32_t dstBlend = kBlendZero;
  int32_t srcBlendAlpha = kBlendOne;
  int32_t dstBlendAlpha = kBlendZero;
  int32_t blendOp = kBlendOpAdd;
  int32_t blendOpAlpha = kBlendOpAdd;
  int32_t renderTargetWriteMask = 15;  // bit 3 red, 2 green, 1 blue, 0 alpha
  int32_t alphaTest = kCompareDisabled;
  int32_t alphaToMask = 0;  // takes part in the comparison; no device acts on it
};

struct DepthStateDesc {
  DepthStateDesc() : depthWrite(true), pad{0, 0, 0}, depthFunc(kCompareLess) {}
  bool depthWrite;
  uint8_t pad[3];
  int32_t depthFunc;
};

struct StencilStateDesc {
  StencilStateDesc() = default;
  uint8_t stencilEnable = 0;
  uint8_t readMask = 255;
  uint8_t writeMask = 255;
  uint8_t pad = 0;
  int32_t stencilFuncFront = kCompareAlways;
  int32_t stencilPassOpFront = kStencilOpKeep;
  int32_t stencilFailOpFront = kStencilOpKeep;
  int32_t stencilZFailOpFront = kStencilOpKeep;
  int32_t stencilFuncBack = kCompareAlways;
  int32_t stencilPassOpBack = kStencilOpKeep;
  int32_t stencilFailOpBack = kStencilOpKeep;
  int32_t stencilZFailOpBack = kStencilOpKeep;
};

struct RasterStateDesc {
  int32_t cullMode = kCullBack;
  int32_t depthBias = 0;
  float slopeScaledDepthBias = 0.0f;
};

// The device's cached state objects: the description plus what the device precomputes (in its own
// derived records). Identified by address: equal descriptions give the same object.
struct BlendStateObject {
  BlendStateDesc desc;
};
struct DepthStateObject {
  DepthStateDesc desc;
};
struct StencilStateObject {
  StencilStateDesc desc;
};
struct RasterStateObject {
  RasterStateDesc desc;
};

struct FogSettings {
  int32_t mode = kFogDisabled;
  float color[4] = {0, 0, 0, 0};
  float start = 0.0f;
  float end = 0.0f;
  float density = 0.0f;
};

// A fixed-function light. A spot angle not above 0 means not a spot light; type 1 is directional.
struct VertexLightRecord {
  float position[4];  // direction for directional lights
  float spotDirection[4];
  float color[4];
  float range;
  float quadAtten;
  float spotAngle;  // degrees
  int32_t type;
};

// A device render surface: a colour or depth target of a render texture, or one of the two that stand for
// the display's own framebuffer. Devices extend it with their native objects.
struct RenderSurfaceBase {
  enum Flags : uint32_t { kMipMaps = 0x02, kSRGB = 0x04, kShadowMap = 0x08, kAutoGenerateMips = 0x80 };

  GfxTextureId textureID = 0;
  int width = 0;
  int height = 0;
  int samples = 1;
  uint32_t flags = 0;
  int loadAction = 0;
  bool colorSurface = true;
  bool backBuffer = false;
};
using RenderSurfaceHandle = RenderSurfaceBase*;

// A fixed-function texture-combiner pass as CreateTextureCombiners accepted it.
namespace ShaderKit {
struct ParserTextureStage;
}
struct TextureCombinersHandle {
  int stageCount = 0;
  const ShaderKit::ParserTextureStage* stages = nullptr;
};
