#include "Runtime/Graphics/Textures/TextureClasses.h"

#include "Runtime/Graphics/GraphicsResources.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/GrabTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/SparseTexture.h"
#include "Runtime/Graphics/Textures/Sprite.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/LightmapSettings.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"

namespace {

// After a lost context the old device textures are gone with it: deleting them would hit names the new
// context may already have handed to textures uploaded earlier in the same walk, so only upload.
void UploadAllTexturesAgain() {
  Texture::ReloadAll(false, true, false);
}

uint32_t TextureIDForLightmaps(Object& object) {
  return Object::IsDerivedFrom(object.GetClassID(), ClassID::Texture)
             ? static_cast<Texture&>(object).GetTextureID()
             : 0;
}

}  // namespace

void RegisterTextureClasses() {
  RegisterWrittenClass<Texture>();
  RegisterWrittenClass<Texture2D>();
  RegisterWrittenClass<Cubemap>();
  RegisterWrittenClass<Texture3D>();
  RegisterWrittenClass<SparseTexture>();
  RegisterWrittenClass<RenderTexture>();
  RegisterWrittenClass<Sprite>();
  SetReloadAllTexturesHook(&UploadAllTexturesAgain);
  SetReleaseAllRenderTexturesHook(&ReleaseAllRenderTexturesNow);
  SetLightmapTextureIDSource(&TextureIDForLightmaps);
  ShaderKit::InstallGrabPassFunction(&GrabIntoGlobalTexture);
}
