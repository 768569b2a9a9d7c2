#include "Runtime/Shaders/ShaderKit/GpuParamValues.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"

namespace ShaderKit {

namespace {

constexpr int kArrayFloats = 16;

bool NeedsPatch(int status) {
  return status == kFoundInGlobalSheet || status == kFoundBuiltin || status == kNotFound;
}

class ValueWriter {
 public:
  ValueWriter(uint8_t* start, GpuParamPatchRecorder* recorder)
      : m_Start(start), m_Out(start), m_Recorder(recorder) {}

  void WriteValue(const GpuParamTable::ValueParameter& parameter, const PropertySheet* sheet) {
    int status = kNotFound;
    const int offset = Offset();
    if (parameter.rows != 1 || parameter.arraySize > 1) {
      int count = 0;
      const float* values =
          PropertySheet::LookupFloatArrayWithGlobalFallback(sheet, parameter.nameId, count, status);
      // A matrix or array takes its slot in the value buffer: a count word and 16 floats, missing ones 0.
      WriteWord(static_cast<uint32_t>(kArrayFloats));
      for (int i = 0; i < kArrayFloats; ++i)
        WriteFloat(i < count ? values[i] : 0.0f);
      Patch(m_Recorder != nullptr ? &m_Recorder->matrices : nullptr, parameter.nameId, status, values,
            offset);
    } else if (parameter.columns == 1) {
      const float* value = PropertySheet::LookupWithGlobalFallbackA(sheet, parameter.nameId, status);
      WriteFloat(*value);
      for (int i = 0; i < 3; ++i)
        WriteFloat(0.0f);
      Patch(m_Recorder != nullptr ? &m_Recorder->floats : nullptr, parameter.nameId, status, value, offset);
    } else {
      const float* value = PropertySheet::LookupWithGlobalFallbackB(sheet, parameter.nameId, status);
      for (int i = 0; i < 4; ++i)
        WriteFloat(value[i]);
      Patch(m_Recorder != nullptr ? &m_Recorder->vectors : nullptr, parameter.nameId, status, value, offset);
    }
  }

  void WriteTexture(const GpuParamTable::TextureParameter& parameter, const PropertySheet* sheet) {
    int status = kNotFound;
    const TexEnv& texEnv =
        PropertySheet::LookupTexEnvWithGlobalFallback(sheet, parameter.nameId, parameter.dimension, status);
    TexEnvData data;
    texEnv.GetBinding(TexEnv::kNoMatrixProperty, sheet, data);
    std::memcpy(m_Out, &data, sizeof(data));
    std::memset(m_Out + sizeof(data), 0, GpuParamTable::kTextureValueSize - sizeof(data));
    if (m_Recorder != nullptr) {
      if (status == kNotFound)
        m_Recorder->missingTexture = true;
      else if (status == kFoundInGlobalSheet || status == kFoundBuiltin)
        m_Recorder->textures.push_back({parameter.nameId, parameter.dimension, Offset(), 1});
    }
    m_Out += GpuParamTable::kTextureValueSize;
  }

  void WriteBuffer(const GpuParamTable::BufferParameter& parameter, const PropertySheet* sheet) {
    int status = kNotFound;
    const int offset = Offset();
    const float* value = PropertySheet::LookupWithGlobalFallbackA(sheet, parameter.nameId, status);
    WriteFloat(*value);
    Patch(m_Recorder != nullptr ? &m_Recorder->buffers : nullptr, parameter.nameId, status, value, offset);
  }

  uint8_t* End() const { return m_Out; }

 private:
  int Offset() const { return static_cast<int>(m_Out - m_Start); }
  void WriteWord(uint32_t word) {
    std::memcpy(m_Out, &word, sizeof(word));
    m_Out += sizeof(word);
  }
  void WriteFloat(float value) {
    std::memcpy(m_Out, &value, sizeof(value));
    m_Out += sizeof(value);
  }
  static void Patch(std::vector<GpuParamPatchRecorder::ValuePatch>* list, int nameId, int status,
                    const float* value, int offset) {
    if (list != nullptr && NeedsPatch(status))
      list->push_back({nameId, status == kNotFound ? nullptr : value, offset});
  }

  uint8_t* m_Start;
  uint8_t* m_Out;
  GpuParamPatchRecorder* m_Recorder;
};

}  // namespace

void GpuParamPatchRecorder::ResetPatches() {
  floats.clear();
  vectors.clear();
  matrices.clear();
  buffers.clear();
  textures.clear();
}

uint8_t* PrepareGpuParamValues(GpuParamTable& params, const PropertySheet* sheet, uint8_t* out,
                               GpuParamPatchRecorder* recorder) {
  params.Prepare();
  ValueWriter writer(out, recorder);
  for (const GpuParamTable::ValueParameter& parameter : params.GetValueParams())
    writer.WriteValue(parameter, sheet);
  for (const GpuParamTable::UniformBlock& block : params.GetUniformBlocks())
    for (const GpuParamTable::ValueParameter& parameter : block.members)
      writer.WriteValue(parameter, sheet);
  for (const GpuParamTable::TextureParameter& texture : params.GetTextureParams())
    writer.WriteTexture(texture, sheet);
  for (const GpuParamTable::BufferParameter& buffer : params.GetBufferParams())
    writer.WriteBuffer(buffer, sheet);
  return writer.End();
}

}  // namespace ShaderKit
