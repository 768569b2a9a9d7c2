#include "Runtime/Graphics/Textures/Texture.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Textures/Sprite.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Shaders/Core/TexEnv.h"

namespace {

constexpr int kForcedMinimumAniso = 9;
constexpr int kMaximumAniso = 16;

// Set by the quality settings on the main thread, read by every upload.
int g_MasterTextureLimit = 0;
int g_AnisotropicFilteringMode = Texture::kAnisoPerTexture;

// Every live texture in instance-ID order; procedural textures reload through their materials instead.
std::vector<Texture*> LiveTexturesToReload() {
  std::vector<Object*> objects;
  FindAllDerivedObjectPointers(ClassID::Texture, &objects, true);
  std::vector<Texture*> textures;
  textures.reserve(objects.size());
  for (Object* object : objects) {
    if (object->GetClassID() != ClassID::ProceduralTexture) textures.push_back(static_cast<Texture*>(object));
  }
  return textures;
}

// Shader texture slots sit below this library; they reach a texture's user list through these.
void InstallTexEnvUserHooks() {
  static const bool kInstalled = [] {
    ShaderKit::TextureUserHooks hooks;
    hooks.addUser = [](Texture& texture, ShaderKit::TexEnv& user) { texture.AddTexEnvUser(&user); };
    hooks.removeUser = [](Texture& texture, ShaderKit::TexEnv& user, int index) {
      texture.RemoveTexEnvUser(&user, index);
    };
    ShaderKit::InstallTextureUserHooks(hooks);
    return true;
  }();
  (void)kInstalled;
}

}  // namespace

TextureObjectMap& GetTextureObjectMap() {
  static TextureObjectMap map;
  return map;
}

Texture::Texture(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {
  InstallTexEnvUserHooks();
  m_TexID = GetGfxDevice().CreateTextureID();
}

Texture::~Texture() {
  CleanupTexture();
}

bool Texture::MainThreadCleanup() {
  CleanupTexture();
  return Super::MainThreadCleanup();
}

void Texture::CleanupTexture() {
  if (m_TexID != 0) {
    GetTextureObjectMap().erase(m_TexID);
    GetGfxDevice().FreeTextureID(m_TexID);
    m_TexID = 0;
  }
  ClearTexEnvUsers();
}

void Texture::CheckConsistency() {
  Super::CheckConsistency();
  m_TextureSettings.CheckConsistency();
}

void Texture::Reset() {
  Super::Reset();
  m_LightmapFormat = 0;
}

int Texture::GetDeviceColorSpace() const {
  return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::DescribeForShaders(ShaderKit::BoundTexture& out) {
  out.texture = this;
  out.textureID = GetTextureID();
  out.dimension = static_cast<int>(GetDimension());
  out.uvScale[0] = m_UVScaleX;
  out.uvScale[1] = m_UVScaleY;
  out.mipBias = m_TextureSettings.m_MipBias;
  out.texelSize[0] = m_TexelSizeX;
  out.texelSize[1] = m_TexelSizeY;
  out.texelSize[2] = static_cast<float>(GetGLWidth());
  out.texelSize[3] = static_cast<float>(GetGLHeight());
}

void Texture::ApplySettings() {
  m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetDeviceColorSpace());
  NotifyMipBiasChanged();
}

template <class Setting>
void Texture::SetAndApply(Setting& stored, Setting value) {
  if (stored == value) return;
  stored = value;
  ApplySettings();
}

void Texture::SetFilterMode(int mode) {
  SetAndApply(m_TextureSettings.m_FilterMode, mode);
}

void Texture::SetAnisoLevel(int level) {
  SetAndApply(m_TextureSettings.m_Aniso, level);
}

void Texture::SetMipMapBias(float bias) {
  SetAndApply(m_TextureSettings.m_MipBias, bias);
}

void Texture::SetWrapMode(int mode) {
  SetAndApply(m_TextureSettings.m_WrapMode, mode);
}

void Texture::SetUsageMode(int mode) {
  SetAndApply(m_LightmapFormat, mode);
}

void Texture::SetStoredColorSpace(int colorSpace) {
  SetAndApply(m_ColorSpace, colorSpace);
}

void Texture::AddTexEnvUser(ShaderKit::TexEnv* texEnv) {
  texEnv->SetTextureUser(this, static_cast<int>(m_TexEnvUsers.size()));
  m_TexEnvUsers.push_back(texEnv);
}

void Texture::RemoveTexEnvUser(ShaderKit::TexEnv* texEnv, int index) {
  ORVEX_ASSERT(index >= 0 && static_cast<size_t>(index) < m_TexEnvUsers.size() &&
               m_TexEnvUsers[index] == texEnv);
  ShaderKit::TexEnv* last = m_TexEnvUsers.back();
  m_TexEnvUsers[index] = last;
  last->SetTextureUser(this, index);
  m_TexEnvUsers.pop_back();
  texEnv->SetTextureUser(nullptr, 0);
}

void Texture::NotifyMipBiasChanged() {
  for (ShaderKit::TexEnv* user : m_TexEnvUsers)
    user->SetMipBias(m_TextureSettings.m_MipBias);
}

void Texture::NotifyUVScaleChanged() {
  for (ShaderKit::TexEnv* user : m_TexEnvUsers)
    user->SetUVScale(m_UVScaleX, m_UVScaleY);
}

void Texture::ClearTexEnvUsers() {
  for (ShaderKit::TexEnv* user : m_TexEnvUsers)
    user->SetTextureUser(nullptr, 0);
  std::vector<ShaderKit::TexEnv*>().swap(m_TexEnvUsers);
}

void Texture::SetMasterTextureLimit(int limit, bool reloadNow) {
  if (limit == g_MasterTextureLimit) return;
  g_MasterTextureLimit = limit;
  if (!reloadNow) return;
  for (Texture* texture : LiveTexturesToReload()) {
    texture->UnloadFromGfxDevice(false);
    texture->UploadToGfxDevice();
  }
}

int Texture::GetMasterTextureLimit() {
  return g_MasterTextureLimit;
}

void Texture::SetAnisotropicFilteringMode(int mode, bool force) {
  if (mode == g_AnisotropicFilteringMode && !force) return;
  g_AnisotropicFilteringMode = mode;
  if (mode == kAnisoForced)
    SetGlobalAnisoLimits(kForcedMinimumAniso, kMaximumAniso);
  else if (mode == kAnisoDisabled)
    SetGlobalAnisoLimits(1, 1);
  else
    SetGlobalAnisoLimits(1, kMaximumAniso);
  std::vector<Object*> textures;
  FindAllDerivedObjectPointers(ClassID::Texture, &textures, false);
  for (Object* texture : textures)
    static_cast<Texture*>(texture)->ApplySettings();
}

int Texture::GetAnisotropicFilteringMode() {
  return g_AnisotropicFilteringMode;
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll) {
  for (Texture* texture : LiveTexturesToReload()) {
    if (unload) {
      texture->UnloadFromGfxDevice(forceUnloadAll);
      texture->ClearTexEnvUsers();
    }
    if (load) texture->UploadToGfxDevice();
  }
  // Sprites take their texture coordinates from their texture's size, which a reload may change.
  if (load) Sprite::MarkAllUVsDirty();
}
