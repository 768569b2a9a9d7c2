#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"

#include "Runtime/Objects/ObjectDefines.h"

namespace {

constexpr int kBlitTextureHideFlags = 13;

LowerResBlitTexture* g_BlitTexture = nullptr;

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the settings in their usual order
void LowerResBlitTexture::SetFrameSize(int width, int height, bool flippedVertically) {
  m_Width = width;
  m_Height = height;
  const float texelHeight = 1.0f / static_cast<float>(height);
  SetTexelSize(1.0f / static_cast<float>(width), flippedVertically ? -texelHeight : texelHeight);
}

LowerResBlitTexture& GetLowerResBlitTexture() {
  if (g_BlitTexture == nullptr) {
    // Not a class of its own, so not made through the class registry: allocated the way the registry
    // allocates, then given a runtime instance ID.
    Object* object =
        ObjectRegistration::ProduceInstance<LowerResBlitTexture>(0, kMemTexture, kCreateObjectDefault);
    object->AllocateAndAssignInstanceID();
    g_BlitTexture = static_cast<LowerResBlitTexture*>(object);
    g_BlitTexture->Reset();
    g_BlitTexture->AwakeFromLoad(kAwakeCreatedOrCloned);
    g_BlitTexture->SetHideFlags(kBlitTextureHideFlags);
  }
  return *g_BlitTexture;
}

void ReleaseLowerResBlitTexture() {
  Object::DestroySingleObject(g_BlitTexture);
  g_BlitTexture = nullptr;
}
