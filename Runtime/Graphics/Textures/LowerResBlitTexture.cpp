#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"

#include "Runtime/Objects/ObjectDefines.h"

namespace {

constexpr int kBlitTextureHideFlags = 13;

// Kept by instance ID: a sweep of every object at shut-down may have destroyed it.
int g_BlitTextureID = 0;

LowerResBlitTexture* FindBlitTexture() {
  return g_BlitTextureID != 0 ? static_cast<LowerResBlitTexture*>(Object::IDToPointer(g_BlitTextureID))
                              : nullptr;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the settings in their usual order
void LowerResBlitTexture::SetFrameSize(int width, int height, bool flippedVertically) {
  m_Width = width;
  m_Height = height;
  const float texelHeight = 1.0f / static_cast<float>(height);
  SetTexelSize(1.0f / static_cast<float>(width), flippedVertically ? -texelHeight : texelHeight);
}

LowerResBlitTexture& GetLowerResBlitTexture() {
  if (LowerResBlitTexture* existing = FindBlitTexture()) return *existing;
  // Not a class of its own, so not made through the class registry: allocated the way the registry
  // allocates, then given a runtime instance ID.
  Object* object =
      ObjectRegistration::ProduceInstance<LowerResBlitTexture>(0, kMemTexture, kCreateObjectDefault);
  object->AllocateAndAssignInstanceID();
  auto* texture = static_cast<LowerResBlitTexture*>(object);
  texture->Reset();
  texture->AwakeFromLoad(kAwakeCreatedOrCloned);
  texture->SetHideFlags(kBlitTextureHideFlags);
  g_BlitTextureID = texture->GetInstanceID();
  return *texture;
}

void ReleaseLowerResBlitTexture() {
  Object::DestroySingleObject(FindBlitTexture());
  g_BlitTextureID = 0;
}
