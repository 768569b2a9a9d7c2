#include "Runtime/Graphics/BaseRenderer.h"

#include "Runtime/Core/Log/Log.h"

AABB BaseRenderer::GetWorldAABB() {
  if (m_TransformDirty || m_BoundsDirty) {
    UpdateTransformInfo();
    m_TransformDirty = false;
    m_BoundsDirty = false;
  }
  return m_WorldAABB;
}

int BaseRenderer::GetLightmapIndexInt() const {
  return m_LightmapIndex == kNoLightmap ? -1 : m_LightmapIndex;
}

void BaseRenderer::SetLightmapIndexInt(int index) {
  if (index == -1) {
    m_LightmapIndex = kNoLightmap;
  } else if (index >= 0 && index <= kNoLightmap) {
    m_LightmapIndex = static_cast<uint8_t>(index);
  } else {
    ErrorString("Lightmap index must be less than 256");
    m_LightmapIndex = kNoLightmap;
  }
}
