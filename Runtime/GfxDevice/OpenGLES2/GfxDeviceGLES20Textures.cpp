// The OpenGL ES 2 device: texture binding and sampling, uploads, texture combiners and program binding.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/AllocationRegistry.h"
#include "Runtime/GfxDevice/GfxAllocationKeys.h"
#include "Runtime/GfxDevice/GfxTextureIdMap.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLES2/RenderSurfaceGLES2.h"
#include "Runtime/GfxDevice/OpenGLES2/TextureUploadGLES2.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/ShaderKit/PassState.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/SubProgram.h"

namespace {

GLenum TargetOf(TextureDimension dimension) {
  return dimension == TextureDimension::DimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

GLint MagnificationFilter(FilterModeKind filter) {
  return filter == FilterModeKind::Point ? GL_NEAREST : GL_LINEAR;
}

GLint MinificationFilter(FilterModeKind filter, bool hasMipMap) {
  if (!hasMipMap) return MagnificationFilter(filter);
  switch (filter) {
    case FilterModeKind::Point:
      return GL_NEAREST_MIPMAP_NEAREST;
    case FilterModeKind::Bilinear:
      return GL_LINEAR_MIPMAP_NEAREST;
    case FilterModeKind::Trilinear:
      return GL_LINEAR_MIPMAP_LINEAR;
  }
  return GL_LINEAR;
}

// Temporary arrays of a combiner pass: small passes stay on the stack, larger ones use the graphics label.
template <class T>
class CombinerScratch {
 public:
  explicit CombinerScratch(int count) {
    if (sizeof(T) * static_cast<size_t>(std::max(count, 0)) >= kStackBytes)
      m_Heap.reset(new T[static_cast<size_t>(count)]);
  }
  T* Data() { return m_Heap != nullptr ? m_Heap.get() : m_Stack; }

 private:
  static constexpr size_t kStackBytes = 2000;
  alignas(16) T m_Stack[kStackBytes / sizeof(T) + 1];
  std::unique_ptr<T[]> m_Heap;
};

}  // namespace

void GfxDeviceGLES20::SetTexture(int, int unit, int, GfxTextureId texture, TextureDimension dimension,
                                 float) {
  if (unit < 0 || unit >= kTextureUnitCount) return;
  const GLuint name = FindGLTexture(texture);
  if (unit != m_ActiveTextureUnit) {
    gGL.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    m_ActiveTextureUnit = unit;
  }
  FFTextureUnit& record = m_Units[unit];
  if (unit < m_FF.textureUnitCount && record.textureName == static_cast<int>(name)) return;
  if (dimension == TextureDimension::DimCube)
    gGL.BindTexture(GL_TEXTURE_CUBE_MAP, name);
  else if (dimension == TextureDimension::Dim2D)
    gGL.BindTexture(GL_TEXTURE_2D, name);
  m_FF.textureUnitCount = std::max(m_FF.textureUnitCount, unit + 1);
  record.textureName = static_cast<int>(name);
  record.dimension = static_cast<int>(dimension);
  if (record.texGen == -1) record.SetTexGen(0);
  UpdateTexGenMasks(unit);
}

void GfxDeviceGLES20::SetTextureParams(GfxTextureId texture, TextureDimension dimension,
                                       FilterModeKind filter, int wrapMode, int anisoLevel, bool hasMipMap,
                                       int) {
  const DeviceCaps& caps = GetDeviceCaps();
  EnsureGLTexture(texture);
  SetTexture(2, 0, 0, texture, dimension, kNoMipBias);
  const GLenum target = TargetOf(dimension);
  if (caps.hasAnisoFilter)
    gGL.TexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(caps.maxAnisoLevel, anisoLevel));
  const GLint wrap = wrapMode == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  gGL.TexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
  gGL.TexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
  gGL.TexParameteri(target, GL_TEXTURE_MAG_FILTER, MagnificationFilter(filter));
  gGL.TexParameteri(target, GL_TEXTURE_MIN_FILTER, MinificationFilter(filter, hasMipMap));
  GetRealGfxDevice().SetTexture(2, 0, 0, 0, TextureDimension::Dim2D, kNoMipBias);
}

void GfxDeviceGLES20::DeleteTexture(GfxTextureId texture) {
  GLuint name = FindGLTexture(texture);
  if (name == 0) return;
  UnregisterAllocation(GfxAllocationKey(texture));
  gGL.DeleteTextures(1, &name);
  const int units = std::min(GetDeviceCaps().maxTexCoords, static_cast<int>(kTextureUnitCount));
  for (int unit = 0; unit < units; ++unit)
    if (m_Units[unit].textureName == static_cast<int>(name)) m_Units[unit].Init();
  GetGfxTextureIdMap().Erase(texture);
}

void GfxDeviceGLES20::FinishBeforeUploadOnce(GfxTextureId texture) {
  if (!GetDeviceCaps().finishBeforeUpload || m_FinishedThisFrame || FindGLTexture(texture) == 0) return;
  gGL.Finish();
  m_FinishedThisFrame = true;
}

void GfxDeviceGLES20::UploadTexture2D(GfxTextureId texture, TextureDimension dimension, const uint8_t* data,
                                      int dataSize, int width, int height, int format, int mipCount, uint32_t,
                                      int skipMipLevels, int, int colorSpace) {
  FinishBeforeUploadOnce(texture);
  if (dimension != TextureDimension::Dim2D) {
    ErrorString(FormatString("Incorrect texture dimension! (dimension = %d)", static_cast<int>(dimension)));
    return;
  }
  UnregisterAllocation(GfxAllocationKey(texture));
  EnsureGLTexture(texture);
  SetTexture(2, 0, 0, texture, TextureDimension::Dim2D, kNoMipBias);
  UploadTexture2DLevels(texture, data, dataSize, width, height, format, mipCount, skipMipLevels, colorSpace);
}

void GfxDeviceGLES20::UploadTextureSubData2D(GfxTextureId texture, const uint8_t* data, int dataSize,
                                             int mipLevel, int x, int y, int width, int height, int format,
                                             int colorSpace) {
  FinishBeforeUploadOnce(texture);
  if (FindGLTexture(texture) == 0) return;
  SetTexture(2, 0, 0, texture, TextureDimension::Dim2D, kNoMipBias);
  if (m_ActiveTextureUnit != 0) {
    gGL.ActiveTexture(GL_TEXTURE0);
    m_ActiveTextureUnit = 0;
  }
  UploadTextureSubData2DLevel(data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
}

void GfxDeviceGLES20::UploadTextureCube(GfxTextureId texture, const uint8_t* data, int dataSize,
                                        int faceDataSize, int size, int format, int mipCount, uint32_t,
                                        int colorSpace) {
  FinishBeforeUploadOnce(texture);
  UnregisterAllocation(GfxAllocationKey(texture));
  EnsureGLTexture(texture);
  SetTexture(2, 0, 0, texture, TextureDimension::DimCube, kNoMipBias);
  UploadTextureCubeLevels(texture, data, dataSize, faceDataSize, size, format, mipCount, colorSpace);
}

void GfxDeviceGLES20::UploadTexture3D(GfxTextureId, const uint8_t*, int, int, int, int, int, int, uint32_t) {
  ErrorString("3D textures are not supported by OpenGLES!");
}

void* GfxDeviceGLES20::GetNativeTexturePointer(GfxTextureId texture) {
  // The native texture of OpenGL ES is its name, handed out in the pointer.
  return const_cast<void*>(GfxAllocationKey(FindGLTexture(texture)));
}

TextureCombinersHandle* GfxDeviceGLES20::CreateTextureCombiners(int count,
                                                                const ShaderKit::ParserTextureStage* stages,
                                                                const ShaderKit::PropertySheet*, bool, bool) {
  // Each stage reads its texture coordinates from attribute 3 and up.
  if (count < 0 || count + 3 >= GetDeviceCaps().maxVertexAttribs) return nullptr;
  return new TextureCombinersHandle{count, stages};
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombinersHandle*& handle) {
  delete handle;
  handle = nullptr;
}

void GfxDeviceGLES20::SetTextureCombiners(TextureCombinersHandle* handle,
                                          const ShaderKit::PropertySheet* properties) {
  if (handle == nullptr) return;
  const int stageCount = handle->stageCount;
  const int resolved = std::min(stageCount, GetDeviceCaps().maxTexCoords);
  CombinerScratch<TexEnvData> entries(resolved);
  CombinerScratch<float> colorComponents(stageCount * 4);
  auto* colors = reinterpret_cast<float(*)[4]>(colorComponents.Data());
  for (int stage = 0; stage < resolved; ++stage) {
    const ShaderKit::ParserTextureStage& parsed = handle->stages[stage];
    ShaderKit::GetStageTexEnv(parsed.textureID, properties)
        .GetBinding(parsed.matrixID, properties, entries.Data()[stage]);
  }
  for (int stage = 0; stage < stageCount; ++stage)
    ShaderKit::ResolveColor(handle->stages[stage].constantColor, properties, colors[stage]);
  SetTextureCombinersThreadable(handle, entries.Data(), colors);
}

void GfxDeviceGLES20::SetTextureCombinersThreadable(TextureCombinersHandle* handle, const TexEnvData* stages,
                                                    const float (*stageColors)[4]) {
  if (handle == nullptr) return;
  const int maxUnits = std::min(GetDeviceCaps().maxTexCoords, static_cast<int>(kTextureUnitCount));
  const int count = std::min(handle->stageCount, maxUnits);
  m_FF.textureUnitCount = count;
  for (int unit = 0; unit < count; ++unit) {
    ApplyTexEnvStage(unit, unit, stages[unit]);
    FFTextureUnit& record = m_Units[unit];
    std::copy(stageColors[unit], stageColors[unit] + 4, record.envColor);
    record.colorCombiner = handle->stages[unit].colorCombiner;
    record.alphaCombiner = handle->stages[unit].alphaCombiner;
  }
  for (int unit = count; unit < maxUnits; ++unit) {
    m_TexGenPositionUnits &= ~(1u << unit);
    m_TexGenNormalUnits &= ~(1u << unit);
  }
  m_Program = nullptr;
  m_ProgramParams = nullptr;
  if (m_ActiveTextureUnit != 0) {
    gGL.ActiveTexture(GL_TEXTURE0);
    m_ActiveTextureUnit = 0;
  }
}

void GfxDeviceGLES20::SetShadersThreadable(const void*, GpuProgram* const programs[6],
                                           const GpuParamTable* const params[6],
                                           const uint8_t* const paramsBuffer[6]) {
  GpuProgram* program = programs[0];
  if (program == nullptr || program->GetKind() != GpuProgram::kKindGLSL || params[0] == nullptr) {
    m_Program = nullptr;
    m_ProgramParams = nullptr;
    m_ProgramValues.clear();
    return;
  }
  m_Program = static_cast<GlslGpuProgramGLES*>(program);
  m_ProgramParams = params[0];
  const size_t bytes = static_cast<size_t>(std::max(params[0]->GetValueBufferSize(), 0));
  if (paramsBuffer[0] != nullptr)
    m_ProgramValues.assign(paramsBuffer[0], paramsBuffer[0] + bytes);
  else
    m_ProgramValues.clear();
}

GpuParamTable* GfxDeviceGLES20::CreateShaderParameters(ShaderKit::SubProgram* subProgram, int fogMode) {
  if (subProgram == nullptr) return nullptr;
  auto* program = static_cast<GlslGpuProgramGLES*>(subProgram->GetGpuProgram());
  if (program == nullptr || program->GetKind() != GpuProgram::kKindGLSL || fogMode <= 0)
    return subProgram->GetParams(0);
  if (subProgram->GetParams(fogMode) == nullptr) {
    auto* params = new GpuParamTable();
    VertexChannelBindings bindings = subProgram->GetChannelBindings();
    if (program->GetFogVariant(fogMode, *params, bindings) != fogMode) {
      delete params;
      return subProgram->GetParams(0);
    }
    subProgram->SetParams(fogMode, params);
  }
  return subProgram->GetParams(fogMode);
}

bool GfxDeviceGLES20::IsShaderActive(int) const {
  return m_Program != nullptr;
}

void GfxDeviceGLES20::DestroySubProgram(ShaderKit::SubProgram* subProgram) {
  delete subProgram;
}
