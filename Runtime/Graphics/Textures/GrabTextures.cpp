#include "Runtime/Graphics/Textures/GrabTextures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/TexEnv.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"

namespace {

constexpr int kUnnamedGrab = -1;
constexpr int kGrabDepthFormat = 2;
constexpr int kBilinearFilter = 1;
constexpr int kTexGenEyeLinear = 3;

GrabCameraSource g_GrabCameraSource = nullptr;
// Grab textures by instance ID: the pool may have destroyed them since.
int g_UnnamedGrabTexture = 0;
std::vector<std::pair<int, int>> g_NamedGrabTextures;  // (property name, instance ID)

RenderTexture* ResolveGrabTexture(int instanceID) {
  Object* object = Object::IDToPointer(instanceID);
  return object != nullptr && object->GetClassID() == ClassID::RenderTexture
             ? static_cast<RenderTexture*>(object)
             : nullptr;
}

// floor(value + 0.5), saturated; NaN gives 0.
int RoundHalfUp(float value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::floor(static_cast<double>(value) + 0.5);
  return static_cast<int>(std::clamp(rounded, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void ReleaseToPool(int instanceID) {
  RenderTexture* texture = ResolveGrabTexture(instanceID);
  RenderTexturePool* pool = GetRenderTexturePool();
  if (texture != nullptr && pool != nullptr) pool->ReleaseTemporary(texture);
}

// Sized like the active render texture, else like the camera on the screen.
RenderTexture* TakeTemporary(const GrabCamera& camera) {
  RenderTexturePool* pool = GetRenderTexturePool();
  if (pool == nullptr) return nullptr;
  int width = RoundHalfUp(camera.screenViewport.width);
  int height = RoundHalfUp(camera.screenViewport.height);
  if (const RenderTexture* active = RenderTexture::GetActive()) {
    width = active->GetWidth();
    height = active->GetHeight();
  }
  const int format = camera.hdr ? RenderTexture::kFormatDefaultHDR : RenderTexture::kFormatDefault;
  return pool->GetTemporary(width, height, kGrabDepthFormat, format, 0, RenderTexturePool::kReadWriteDefault,
                            1);
}

// The camera's rectangle on its target (the whole target when that is a texture), corners rounded.
void Fill(RenderTexture& texture, const GrabCamera& camera) {
  Rectf rect = camera.pixelRect;
  if (const RenderTexture* active = RenderTexture::GetActive();
      active != nullptr && camera.rendersIntoTexture)
    rect = Rectf(0, 0, static_cast<float>(active->GetWidth()), static_cast<float>(active->GetHeight()));
  const int left = RoundHalfUp(rect.x), bottom = RoundHalfUp(rect.y);
  const int right = RoundHalfUp(rect.x + rect.width), top = RoundHalfUp(rect.y + rect.height);
  texture.GrabPixels(left, bottom, right - left, top - bottom);
  texture.CorrectVerticalTexelSize(false);
}

// The global texture of the name, sampled at the eye-space position projected by the camera: bias × P maps
// clip space to texture space (y flipped where the device's clip space is not OpenGL's).
void Bind(RenderTexture& texture, int nameId, const GrabCamera& camera) {
  texture.SetFilterMode(kBilinearFilter);
  SetGlobalShaderTexture(nameId, &texture);
  const GfxDevice& device = GetGfxDevice();
  const float flip = device.GetInvertProjectionMatrix() || device.UsesOpenGLClipSpace() ? 0.5f : -0.5f;
  Matrix4x4f matrix;
  matrix.SetIdentity();
  matrix.Get(0, 0) = 0.5f;
  matrix.Get(1, 1) = flip;
  matrix.Get(2, 2) = 0.5f;
  matrix.Get(0, 3) = matrix.Get(1, 3) = matrix.Get(2, 3) = 0.5f;
  matrix *= camera.projection;
  ShaderKit::TexEnv& slot = ShaderKit::GetGlobalPropertySheet().GetOrCreateTexEnv(nameId);
  slot.SetMatrix(matrix);
  slot.SetTexGen(kTexGenEyeLinear);
}

RenderTexture* GrabNamed(int nameId, const GrabCamera& camera) {
  const auto entry =
      std::find_if(g_NamedGrabTextures.begin(), g_NamedGrabTextures.end(),
                   [nameId](const std::pair<int, int>& named) { return named.first == nameId; });
  if (entry != g_NamedGrabTextures.end())
    if (RenderTexture* grabbed = ResolveGrabTexture(entry->second)) return grabbed;  // once per camera render
  RenderTexture* texture = TakeTemporary(camera);
  if (texture == nullptr) return nullptr;
  if (entry != g_NamedGrabTextures.end())
    entry->second = texture->GetInstanceID();
  else
    g_NamedGrabTextures.emplace_back(nameId, texture->GetInstanceID());
  Fill(*texture, camera);
  return texture;
}

RenderTexture* GrabUnnamed(const GrabCamera& camera) {
  ReleaseToPool(g_UnnamedGrabTexture);
  g_UnnamedGrabTexture = 0;
  RenderTexture* texture = TakeTemporary(camera);
  if (texture == nullptr) return nullptr;
  g_UnnamedGrabTexture = texture->GetInstanceID();
  Fill(*texture, camera);
  return texture;
}

}  // namespace

void SetGrabCameraSource(GrabCameraSource source) {
  g_GrabCameraSource = source;
}

void GrabIntoGlobalTexture(int grabTextureName) {
  GrabCamera camera;
  if (g_GrabCameraSource == nullptr || !g_GrabCameraSource(camera)) return;
  RenderTexture* texture =
      grabTextureName == kUnnamedGrab ? GrabUnnamed(camera) : GrabNamed(grabTextureName, camera);
  if (texture == nullptr) return;
  const int nameId =
      grabTextureName == kUnnamedGrab ? FastPropertyName("_GrabTexture").index : grabTextureName;
  Bind(*texture, nameId, camera);
}

void ReleaseGrabTextures() {
  ReleaseToPool(g_UnnamedGrabTexture);
  for (const auto& [nameId, instanceID] : g_NamedGrabTextures)
    ReleaseToPool(instanceID);
  ForgetGrabTextures();
}

void ForgetGrabTextures() {
  g_UnnamedGrabTexture = 0;
  g_NamedGrabTextures.clear();
}
