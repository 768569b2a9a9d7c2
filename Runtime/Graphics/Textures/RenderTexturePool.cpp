#include "Runtime/Graphics/Textures/RenderTexturePool.h"

#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Objects/ClassList.h"

namespace {

constexpr int kTemporaryHideFlags = 4;

RenderTexturePool* g_Pool = nullptr;
CurrentCameraSizeSource g_CameraSizeSource = nullptr;

RenderTexture* ResolveRenderTexture(int instanceID) {
  Object* object = Object::IDToPointer(instanceID);
  return object != nullptr && object->GetClassID() == ClassID::RenderTexture
             ? static_cast<RenderTexture*>(object)
             : nullptr;
}

void DestroyByInstanceID(int instanceID) {
  if (RenderTexture* texture = ResolveRenderTexture(instanceID)) Object::DestroySingleObject(texture);
}

// A side below 1 is the camera's side, divided by its negation when negative (0 and -1 the full size).
int SideFromCamera(int requested, int cameraSide) {
  return requested < 0 ? cameraSide / -requested : cameraSide;
}

bool IsValidSampleCount(int samples) {
  return samples == 1 || samples == 2 || samples == 4 || samples == 8;
}

}  // namespace

RenderTexturePool* GetRenderTexturePool() {
  return g_Pool;
}

void CreateRenderTexturePool() {
  if (g_Pool == nullptr) g_Pool = new RenderTexturePool();
}

void DestroyRenderTexturePool() {
  delete g_Pool;
  g_Pool = nullptr;
}

void SetCurrentCameraSizeSource(CurrentCameraSizeSource source) {
  g_CameraSizeSource = source;
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters): the settings in their usual order
RenderTexture* RenderTexturePool::GetTemporary(int width, int height, int depthFormat, int format,
                                               uint32_t flags, int readWrite, int antiAliasing) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  GfxDevice& device = GetGfxDevice();
  if (format == RenderTexture::kFormatDefault) format = device.GetDefaultRTFormat();
  if (format == RenderTexture::kFormatDefaultHDR) format = device.GetDefaultHDRRTFormat();
  const bool cube = (flags & kCubeMap) != 0;

  if (width < 1 || height < 1) {
    int cameraWidth = 0;
    int cameraHeight = 0;
    if (cube || g_CameraSizeSource == nullptr || !g_CameraSizeSource(cameraWidth, cameraHeight))
      return nullptr;
    width = SideFromCamera(width, cameraWidth);
    height = SideFromCamera(height, cameraHeight);
  }
  const bool squarePowerOfTwo = width == height && Texture::IsPowerOfTwo(width);
  if ((cube && !squarePowerOfTwo) || !IsValidSampleCount(antiAliasing)) return nullptr;

  Request request{};
  request.width = width;
  request.height = height;
  request.depthFormat = depthFormat;
  request.format = format;
  request.dimension = static_cast<int>(cube ? TextureDimension::DimCube : TextureDimension::Dim2D);
  request.antiAliasing = antiAliasing;
  // What RenderTexture::SetSRGBReadWrite would store for the request.
  request.sRGB = (readWrite == kReadWriteDefault || readWrite == kReadWriteSRGB) &&
                 GetActiveColorSpace() == 1 && format != device.GetDefaultHDRRTFormat();
  request.depthSurfaceFlag = (flags & kDepthSurfaceFlag) != 0;

  if (RenderTexture* reused = Reuse(request, (flags & kDiscardContents) != 0)) return reused;
  return Make(request);
}

RenderTexture* RenderTexturePool::Reuse(const Request& request, bool discardContents) {
  for (auto entry = m_Free.begin(); entry != m_Free.end(); ++entry) {
    RenderTexture* texture = ResolveRenderTexture(entry->instanceID);
    if (texture == nullptr || texture->GetDepthFormat() != request.depthFormat ||
        texture->GetColorFormat() != request.format ||
        static_cast<int>(texture->GetDimension()) != request.dimension ||
        texture->GetSRGBReadWrite() != request.sRGB || texture->GetAntiAliasing() != request.antiAliasing ||
        texture->GetDepthSurfaceFlag() != request.depthSurfaceFlag || texture->GetWidth() != request.width ||
        texture->GetHeight() != request.height)
      continue;
    m_InUse.insert(entry->instanceID);
    m_Free.erase(entry);
    GLTextureSettings& settings = texture->GetSettings();
    settings.Reset();
    settings.m_WrapMode = 1;
    settings.m_Aniso = 0;
    texture->ApplySettings();
    if (discardContents) texture->DiscardContents();
    return texture;
  }
  return nullptr;
}

RenderTexture* RenderTexturePool::Make(const Request& request) {
  ++m_CreatedCount;
  auto* texture = static_cast<RenderTexture*>(
      Object::Produce(ClassID::RenderTexture, 0, kMemTexture, kCreateObjectDefault));
  texture->Reset();
  texture->SetHideFlags(kTemporaryHideFlags);
  texture->SetName(("TempBuffer " + std::to_string(m_CreatedCount)).c_str());
  texture->SetWidth(request.width);
  texture->SetHeight(request.height);
  texture->SetFormat(request.format);
  texture->SetDepthFormat(request.depthFormat);
  texture->SetDimension(request.dimension);
  texture->SetSRGBReadWrite(request.sRGB);
  texture->SetAntiAliasing(request.antiAliasing);
  texture->SetDepthSurfaceFlag(request.depthSurfaceFlag);
  texture->AwakeFromLoad(kAwakeCreatedOrCloned);
  m_InUse.insert(texture->GetInstanceID());
  return texture;
}

void RenderTexturePool::ReleaseTemporary(RenderTexture* texture) {
  if (texture == nullptr) return;
  if (m_InUse.erase(texture->GetInstanceID()) == 0) {
    ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", texture);
    return;
  }
  m_Free.push_back({m_Frame, texture->GetInstanceID()});
}

void RenderTexturePool::Update(int maxAge) {
  // The counter wraps; an age that comes out negative after the wrap counts as too old.
  m_Frame = static_cast<int>(static_cast<unsigned>(m_Frame) + 1u);
  for (auto entry = m_Free.begin(); entry != m_Free.end();) {
    const auto age =
        static_cast<int>(static_cast<unsigned>(m_Frame) - static_cast<unsigned>(entry->releaseFrame));
    if (age <= maxAge && age >= 0) {
      ++entry;
      continue;
    }
    const int instanceID = entry->instanceID;
    entry = m_Free.erase(entry);
    DestroyByInstanceID(instanceID);
  }
}

void RenderTexturePool::ReleaseAll() {
  const std::set<int> inUse = std::move(m_InUse);
  m_InUse.clear();
  for (int instanceID : inUse)
    DestroyByInstanceID(instanceID);
  const std::list<FreeEntry> free = std::move(m_Free);
  m_Free.clear();
  for (const FreeEntry& entry : free)
    DestroyByInstanceID(entry.instanceID);
}
