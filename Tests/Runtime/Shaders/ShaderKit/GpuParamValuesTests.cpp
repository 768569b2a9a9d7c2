#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKit/GpuParamValues.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"

namespace {

using ShaderKit::GpuParamPatchRecorder;
using ShaderKit::PropertySheet;

std::vector<float> FloatsAt(const std::vector<uint8_t>& buffer, size_t offset, size_t count) {
  std::vector<float> floats(count);
  std::memcpy(floats.data(), buffer.data() + offset, count * sizeof(float));
  return floats;
}

class GpuParamValuesTest : public testing::Test {
 protected:
  void TearDown() override { ShaderKit::GetGlobalPropertySheet() = PropertySheet(); }
};

// Values come from the sheet, else the global sheet, else the device's built-ins, else defaults; the
// buffer follows the table's sorted order: vectors and matrices, then textures.
TEST_F(GpuParamValuesTest, FillsTheBufferWithFallbacksInTableOrder) {
  const float tint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  const float globalColor[4] = {1, 2, 3, 4};
  PropertySheet sheet;
  sheet.SetVector(FastPropertyName("ValuesTint").index, tint);
  sheet.SetFloat(FastPropertyName("ValuesScale").index, 3.0f);
  ShaderKit::GetGlobalPropertySheet().SetVector(FastPropertyName("ValuesGlobalColor").index, globalColor);
  Matrix4x4f view;
  view.SetIdentity();
  view.Get(0, 3) = 5.0f;
  GetGfxDevice().GetBuiltinParamValues().GetWritableMatrixParam(kShaderMatView) = view;

  GpuParamTable params;
  params.AddVectorParam(0, GpuParamTable::kFloat, 4, "ValuesTint", -1, nullptr);
  params.AddVectorParam(1, GpuParamTable::kFloat, 1, "ValuesScale", -1, nullptr);
  params.AddVectorParam(2, GpuParamTable::kFloat, 4, "ValuesGlobalColor", -1, nullptr);
  params.AddMatrixParam(3, GpuParamTable::kFloat, "orvex_MatrixV", 4, 4, -1, nullptr);
  params.AddVectorParam(4, GpuParamTable::kFloat, 4, "ValuesMissing", -1, nullptr);
  params.AddTextureParam(0, -1, "ValuesTexture", 2, nullptr);
  std::vector<uint8_t> buffer(static_cast<size_t>(params.GetValueBufferSize()), 0xCD);
  GpuParamPatchRecorder recorder;
  const uint8_t* end = ShaderKit::PrepareGpuParamValues(params, &sheet, buffer.data(), &recorder);
  EXPECT_EQ(end, buffer.data() + buffer.size());

  const std::map<std::string, std::vector<float>> expected = {{"ValuesTint", {0.25f, 0.5f, 0.75f, 1.0f}},
                                                              {"ValuesScale", {3, 0, 0, 0}},
                                                              {"ValuesGlobalColor", {1, 2, 3, 4}},
                                                              {"ValuesMissing", {0, 0, 0, 0}}};
  ASSERT_EQ(params.GetValueParams().size(), 5u);
  size_t offset = 0;
  for (const GpuParamTable::ValueParameter& parameter : params.GetValueParams()) {
    const std::string name = FastPropertyName::GetName(parameter.nameId);
    SCOPED_TRACE(name);
    if (parameter.rows == 1) {
      EXPECT_EQ(FloatsAt(buffer, offset, 4), expected.at(name));
      offset += GpuParamTable::kVectorValueSize;
      continue;
    }
    uint32_t count = 0;
    std::memcpy(&count, buffer.data() + offset, sizeof(count));
    EXPECT_EQ(count, 16u);
    EXPECT_EQ(FloatsAt(buffer, offset + 4, 16)[12], 5.0f);  // the device's view matrix
    offset += GpuParamTable::kMatrixValueSize;
  }
  TexEnvData texture;
  std::memcpy(&texture, buffer.data() + offset, sizeof(texture));
  EXPECT_EQ(texture.GetDimension(), 2);
  EXPECT_TRUE(texture.IsIdentity());

  // Global, built-in and default values are recorded for a later refresh; the sheet's own are not.
  EXPECT_EQ(recorder.vectors.size(), 2u);
  EXPECT_EQ(recorder.matrices.size(), 1u);
  EXPECT_TRUE(recorder.missingTexture);
}

TEST_F(GpuParamValuesTest, AMatrixOfTwoRowsStillTakesSixteenFloats) {
  GpuParamTable params;
  params.AddMatrixParam(0, GpuParamTable::kFloat, "ValuesTwoRows", 2, 4, -1, nullptr);
  std::vector<uint8_t> buffer(static_cast<size_t>(params.GetValueBufferSize()));
  ShaderKit::PrepareGpuParamValues(params, nullptr, buffer.data(), nullptr);
  uint32_t count = 0;
  std::memcpy(&count, buffer.data(), sizeof(count));
  EXPECT_EQ(count, 16u);
  EXPECT_EQ(buffer.size(), static_cast<size_t>(GpuParamTable::kMatrixValueSize));
}

}  // namespace
