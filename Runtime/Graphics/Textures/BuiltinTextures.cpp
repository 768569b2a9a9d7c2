#include "Runtime/Graphics/Textures/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Shaders/Core/TexEnv.h"

namespace {

constexpr int kHideAndDontSave = 13;
constexpr int kSingleChannel16Format = 9;
constexpr int kWrapClamp = 1;

// Built-in shader texture slots and the vector each one's texel size goes to.
enum BuiltinSlot {
  kWhite,
  kBlack,
  kRed,
  kGray,
  kGrey,
  kGrayscaleRamp,
  kGreyscaleRamp,
  kBump,
  kLightmap,
  kOrvexLightmap,
  kOrvexLightmapInd,
  kOrvexLightmapThird,
  kDitherMaskLOD,
  kRandomRotation16,
  kBuiltinSlotCount
};
static_assert(static_cast<int>(kBuiltinSlotCount) == static_cast<int>(kShaderTexEnvCount));
constexpr int kTexelSizeVector[kBuiltinSlotCount] = {85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 99, 100};

struct BuiltinTextureTable {
  bool initialized = false;
  int slots[kBuiltinSlotCount] = {};  // instance IDs
  int halo = 0;
  int attenuation = 0;
  int defaultTexture = 0;
  int defaultVolume = 0;
  int defaultCube = 0;
  GfxTextureId defaultIDs[6] = {};
};

BuiltinTextureTable& Table() {
  static BuiltinTextureTable table;
  return table;
}

Texture2D* Resolve(int instanceID) {
  return dynamic_cast<Texture2D*>(Object::IDToPointer(instanceID));
}

Texture* ResolveTexture(int instanceID) {
  return dynamic_cast<Texture*>(Object::IDToPointer(instanceID));
}

template <class T>
T* ProduceBuiltin(int classID) {
  auto* texture = static_cast<T*>(Object::Produce(classID, 0, kMemTexture, kCreateObjectDefault));
  texture->AwakeFromLoad(kAwakeCreatedOrCloned);
  texture->SetHideFlags(kHideAndDontSave);
  return texture;
}

// Fills width × height pixels of one image from its first byte, row by row.
void FillImage(uint8_t* pixel, int width, int height, int format, BuiltinPixelFill fill) {
  const int pixelBytes = GetBytesFromTextureFormat(format);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, pixel += pixelBytes)
      fill(pixel, x, y, width, height);
  }
}

// Layer i of 16 lights the pixels whose threshold is below i; the upper half mirrors the lower as its
// complement, so layer 0 is empty and layer 15 full.
void FillDitherLayers(uint8_t* data) {
  constexpr uint8_t kThreshold[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
  constexpr int kLayerPixels = 16;
  for (int layer = 0; layer < 8; ++layer) {
    for (int pixel = 0; pixel < kLayerPixels; ++pixel) {
      const bool lit = kThreshold[pixel] < layer;
      data[layer * kLayerPixels + pixel] = lit ? 255 : 0;
      data[(15 - layer) * kLayerPixels + pixel] = lit ? 0 : 255;
    }
  }
}

Texture3D* CreateDitherMask() {
  auto* mask = ProduceBuiltin<Texture3D>(ClassID::Texture3D);
  mask->InitTexture(4, 4, 16, kTexFormatAlpha8, false);
  mask->GetSettings().m_Aniso = 0;
  mask->GetSettings().m_FilterMode = 0;
  mask->ApplySettings();
  FillDitherLayers(mask->GetData());
  mask->Apply(false);
  return mask;
}

uint8_t UnitToByte(float value) {
  if (value > 1.0f) return 255;
  return static_cast<uint8_t>(std::floor(255.0f * std::max(value, 0.0f) + 0.5f));
}

template <uint8_t R, uint8_t G, uint8_t B, uint8_t A>
void FillSolid(uint8_t* pixel, int, int, int, int) {
  pixel[0] = R;
  pixel[1] = G;
  pixel[2] = B;
  pixel[3] = A;
}

void FillRamp(uint8_t* pixel, int x, int, int, int) {
  std::memset(pixel, x, 4);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the fill callback's shape
void FillHalo(uint8_t* pixel, int x, int y, int, int) {
  const float dx = static_cast<float>(x - 32) / 32.0f;
  const float dy = static_cast<float>(y - 32) / 32.0f;
  const float d = dx * dx + dy * dy;
  *pixel = d > 1.0f ? 0 : static_cast<uint8_t>(std::floor((1.0f - d) * 255.0f + 0.5f));
}

float LightAttenuation(float x) {
  constexpr float kFadeStart = 0.64000005f;
  constexpr float kFadeLength = 0.35999995f;
  if (x > 1.0f) return 0.0f;
  const float attenuation = 1.0f / (1.0f + 25.0f * x);
  return x < kFadeStart ? attenuation : attenuation * (1.0f - (x - kFadeStart) / kFadeLength);
}

void FillAttenuation16(uint8_t* pixel, int x, int, int width, int) {
  const float value = LightAttenuation(static_cast<float>(x) / static_cast<float>(width));
  const auto stored = static_cast<uint16_t>(std::floor(value * 65535.0f + 0.5f));
  std::memcpy(pixel, &stored, sizeof(stored));
}

void FillAttenuation8(uint8_t* pixel, int x, int, int width, int) {
  *pixel = static_cast<uint8_t>(
      std::floor(LightAttenuation(static_cast<float>(x) / static_cast<float>(width)) * 255.0f + 0.5f));
}

// xorshift-128 seeded as the engine's random rotations always are, so the texture is the same every run.
struct RotationRandom {
  uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;
  uint32_t Next() {
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
  }
};
RotationRandom g_RotationRandom;

void FillRandomRotation(uint8_t* pixel, int, int, int, int) {
  constexpr float kStep = 1.1920930e-07f;
  const float angle = 2.0f * kPI * static_cast<float>(g_RotationRandom.Next() & 0x7FFFFFu) * kStep;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  pixel[0] = UnitToByte(0.5f * c + 0.5f);
  pixel[1] = UnitToByte(0.5f - 0.5f * s);
  pixel[2] = UnitToByte(0.5f * s + 0.5f);
  pixel[3] = pixel[0];
}

int MakeClamped(Texture2D* texture) {
  texture->GetSettings().m_WrapMode = kWrapClamp;
  texture->ApplySettings();
  return texture->GetInstanceID();
}

Texture2D* Slot(BuiltinSlot slot) {
  return Resolve(Table().slots[slot]);
}

void WriteBuiltinVector(int index, const float value[4]) {
  GetGfxDevice().GetBuiltinParamValues().SetVectorParam(index,
                                                        Vector4f(value[0], value[1], value[2], value[3]));
}

}  // namespace

Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinPixelFill fill, bool mipMaps) {
  auto* texture = ProduceBuiltin<Texture2D>(ClassID::Texture2D);
  texture->InitTexture(width, height, format, mipMaps ? Texture2D::kMipMapFlag : 0, 1);
  texture->GetSettings().m_Aniso = 0;
  FillImage(texture->GetRawImageData(), width, height, format, fill);
  if (mipMaps)
    texture->UpdateImageData();
  else
    texture->UpdateImageDataDontTouchMipmap();
  return texture;
}

Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, BuiltinPixelFill fill) {
  auto* texture = ProduceBuiltin<Texture3D>(ClassID::Texture3D);
  texture->InitTexture(width, height, depth, format, false);
  const int64_t sliceBytes = int64_t{GetBytesFromTextureFormat(format)} * width * height;
  for (int slice = 0; slice < depth; ++slice)
    FillImage(texture->GetData() + slice * sliceBytes, width, height, format, fill);
  texture->Apply(false);
  return texture;
}

Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinPixelFill fill) {
  auto* cubemap = ProduceBuiltin<Cubemap>(ClassID::Cubemap);
  cubemap->InitTexture(size, size, format, 0, Cubemap::kFaceCount);
  for (int face = 0; face < Cubemap::kFaceCount; ++face)
    FillImage(cubemap->GetRawImageData() + int64_t{face} * cubemap->GetCompleteImageSize(), size, size,
              format, fill);
  cubemap->UpdateImageDataDontTouchMipmap();
  cubemap->GetSettings().m_WrapMode = kWrapClamp;
  cubemap->ApplySettings();
  return cubemap;
}

void InitializeBuiltinTextures() {
  BuiltinTextureTable& table = Table();
  if (table.initialized) return;
  table.initialized = true;
  ShaderKit::InstallDefaultTextureSource(&GetDefaultTextureIDForDimension);
  ShaderKit::InstallBuiltinVectorWriter(&WriteBuiltinVector);
  const auto make = [](const char* name, int width, int height, int format, BuiltinPixelFill fill,
                       bool mips) {
    Texture2D* texture = CreateBuiltinTexture2D(width, height, format, fill, mips);
    if (name != nullptr) texture->SetName(name);
    return texture;
  };
  table.slots[kBump] =
      make("bump", 4, 4, kTexFormatRGBA32, &FillSolid<127, 127, 255, 127>, false)->GetInstanceID();
  table.slots[kWhite] =
      make("white", 4, 4, kTexFormatRGBA32, &FillSolid<255, 255, 255, 255>, false)->GetInstanceID();
  table.slots[kBlack] = make("black", 4, 4, kTexFormatRGBA32, &FillSolid<0, 0, 0, 0>, false)->GetInstanceID();
  table.slots[kRandomRotation16] =
      make("orvex_RandomRotation16", 16, 16, kTexFormatRGBA32, &FillRandomRotation, false)->GetInstanceID();
  table.slots[kRed] = make("red", 4, 4, kTexFormatRGBA32, &FillSolid<255, 0, 0, 0>, true)->GetInstanceID();
  table.slots[kGray] =
      make("gray", 4, 4, kTexFormatRGBA32, &FillSolid<127, 127, 127, 127>, false)->GetInstanceID();
  table.slots[kGrayscaleRamp] =
      MakeClamped(make("grayscaleRamp", 256, 2, kTexFormatRGBA32, &FillRamp, false));
  table.halo = MakeClamped(make(nullptr, 64, 64, kTexFormatAlpha8, &FillHalo, false));
  const bool sixteenBit = GetDeviceCaps().supportsTextureFormat[kSingleChannel16Format];
  table.attenuation =
      MakeClamped(sixteenBit ? make(nullptr, 1024, 1, kSingleChannel16Format, &FillAttenuation16, false)
                             : make(nullptr, 1024, 1, kTexFormatAlpha8, &FillAttenuation8, false));
  Texture2D* default2D = make(nullptr, 16, 16, kTexFormatRGBA32, &FillSolid<128, 128, 128, 128>, false);
  const bool volumes = GetDeviceCaps().supports3DTextures;
  if (volumes) {
    Texture3D* volume = CreateBuiltinTexture3D(1, 1, 1, kTexFormatRGBA32, &FillSolid<128, 128, 128, 128>);
    table.defaultVolume = volume->GetInstanceID();
    table.defaultIDs[static_cast<int>(TextureDimension::Dim3D)] = volume->GetTextureID();
  }
  Cubemap* cube = CreateBuiltinCubemap(1, kTexFormatRGBA32, &FillSolid<128, 128, 128, 128>);
  table.defaultCube = cube->GetInstanceID();
  table.defaultIDs[static_cast<int>(TextureDimension::DimCube)] = cube->GetTextureID();
  if (volumes) table.slots[kDitherMaskLOD] = CreateDitherMask()->GetInstanceID();

  table.slots[kGrey] = table.slots[kGray];
  table.slots[kGreyscaleRamp] = table.slots[kGrayscaleRamp];
  for (BuiltinSlot slot : {kLightmap, kOrvexLightmap, kOrvexLightmapInd, kOrvexLightmapThird})
    table.slots[slot] = table.slots[kBlack];
  table.defaultTexture = default2D->GetInstanceID();
  table.defaultIDs[static_cast<int>(TextureDimension::Dim2D)] = default2D->GetTextureID();
  table.defaultIDs[static_cast<int>(TextureDimension::Any)] = default2D->GetTextureID();
  RegisterBuiltinTextures();
}

void CleanupBuiltinTextures() {
  BuiltinTextureTable& table = Table();
  std::vector<int> instanceIDs(std::begin(table.slots), std::end(table.slots));
  instanceIDs.insert(instanceIDs.end(), {table.halo, table.attenuation, table.defaultTexture,
                                         table.defaultVolume, table.defaultCube});
  std::sort(instanceIDs.begin(), instanceIDs.end());
  instanceIDs.erase(std::unique(instanceIDs.begin(), instanceIDs.end()), instanceIDs.end());
  for (int instanceID : instanceIDs)
    Object::DestroySingleObject(Object::IDToPointer(instanceID));
  table = BuiltinTextureTable();
}

void RegisterBuiltinTextures() {
  BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
  for (int slot = 0; slot < kBuiltinSlotCount; ++slot) {
    Texture* texture = ResolveTexture(Table().slots[slot]);
    ShaderKit::BoundTexture bound;
    if (texture != nullptr) texture->DescribeForShaders(bound);
    values.GetTexEnvParam(slot).SetTextureWithTexelSize(texture != nullptr ? &bound : nullptr, nullptr,
                                                        kTexelSizeVector[slot]);
  }
}

Texture2D* Texture2D::GetWhiteTexture() {
  return Slot(kWhite);
}

Texture2D* GetBuiltinBlackTexture() {
  return Slot(kBlack);
}

Texture2D* GetBuiltinAttenuationTexture() {
  return Resolve(Table().attenuation);
}

Texture2D* GetBuiltinHaloTexture() {
  return Resolve(Table().halo);
}

GfxTextureId GetBuiltinBlackTextureID() {
  Texture2D* black = GetBuiltinBlackTexture();
  return black != nullptr ? black->GetTextureID() : 0;
}

GfxTextureId GetDefaultTextureIDForDimension(int dimension) {
  return dimension >= 0 && dimension < 6 ? Table().defaultIDs[dimension] : 0;
}
