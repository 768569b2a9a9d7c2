#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLSLPrograms.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKit/GpuParamValues.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/SubProgram.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace {

constexpr char kTintProgram[] = R"(!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
void main() { gl_FragColor = _Tint; }
#endif
)";

class GLSLPrograms : public GLES20DeviceTest {
 protected:
  // Compiles a program text into a sub-program, as shader loading does.
  std::unique_ptr<ShaderKit::SubProgram> Load(const std::string& text) {
    GpuProgramCreationRecord record;
    GpuProgram* program = Device().CreateGpuProgram(text, record);
    if (program == nullptr) return nullptr;
    return std::make_unique<ShaderKit::SubProgram>(program, record);
  }

  // Binds the sub-program's parameters of a fog mode with values from the sheet.
  void Bind(ShaderKit::SubProgram& subProgram, int fogMode, const ShaderKit::PropertySheet& sheet) {
    GpuParamTable* params = Device().CreateShaderParameters(&subProgram, fogMode);
    m_Values.assign(static_cast<size_t>(params->GetValueBufferSize()), 0);
    ShaderKit::PrepareGpuParamValues(*params, &sheet, m_Values.data(), nullptr);
    GpuProgram* programs[6] = {subProgram.GetGpuProgram()};
    const GpuParamTable* tables[6] = {params};
    const uint8_t* values[6] = {m_Values.data()};
    Device().SetShadersThreadable(nullptr, programs, tables, values);
  }

 private:
  std::vector<uint8_t> m_Values;
};

TEST(GLSLStageBlocks, NestedBlocksStayInsideTheirStage) {
  const std::string text = "common\n#ifdef VERTEX\nA\n#ifdef X\nB\n#endif\nC\n#endif\nD";
  std::string remaining;
  EXPECT_EQ(ExtractStageBlock("VERTEX", text, remaining), "\nA\n#ifdef X\nB\n#endif\nC\n");
  EXPECT_EQ(remaining, "common\nD");
  EXPECT_EQ(ExtractStageBlock("FRAGMENT", text, remaining), "");
  EXPECT_EQ(remaining, text);
  // A text that ends right at "#endif" has no character after the directive to drop.
  EXPECT_EQ(ExtractStageBlock("VERTEX", "#ifdef VERTEX\nA\n#endif", remaining), "\nA\n");
  EXPECT_EQ(remaining, "");
  EXPECT_EQ(ExtractStageBlock("VERTEX", "#ifdef VERTEX\nA\n#if 1\n", remaining), "");
}

TEST_F(GLSLPrograms, DrawsWithItsParameterValues) {
  auto subProgram = Load(kTintProgram);
  ASSERT_NE(subProgram, nullptr);
  EXPECT_TRUE(subProgram->GetGpuProgram()->IsSupported());
  ShaderKit::PropertySheet sheet;
  const float tint[4] = {0, 1, 0, 1};
  sheet.SetVector(FastPropertyName("_Tint").index, tint);
  ClearBackBuffer(0, 0, 0, 1);
  Bind(*subProgram, 0, sheet);
  DrawFullScreenTriangle(Device(), 1, 0, 0, 1);
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

TEST_F(GLSLPrograms, FogVariantsArePatchedInOnDemand) {
  auto subProgram = Load(kTintProgram);
  ASSERT_NE(subProgram, nullptr);
  ShaderKit::PropertySheet sheet;
  const float red[4] = {1, 0, 0, 1};
  sheet.SetVector(FastPropertyName("_Tint").index, red);
  FogSettings fog;
  fog.mode = kFogLinear;
  fog.start = 0.0f;
  fog.end = 1.0f;
  fog.color[1] = fog.color[3] = 1.0f;
  Device().EnableFog(fog);
  ClearBackBuffer(0, 0, 0, 1);
  Bind(*subProgram, kFogLinear, sheet);
  EXPECT_NE(subProgram->GetParams(kFogLinear), nullptr);
  DrawFullScreenTriangle(Device(), 1, 1, 1, 1, 0.5f);
  const auto pixel = ReadPixel(32, 32);
  EXPECT_NEAR(pixel[0], 128, 2);
  EXPECT_NEAR(pixel[1], 128, 2);
}

TEST_F(GLSLPrograms, ATextWithoutAVertexBlockFailsWithTheCompilerLog) {
  LogCapture log;
  auto subProgram = Load("!!GLES\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n");
  ASSERT_NE(subProgram, nullptr);
  EXPECT_FALSE(subProgram->GetGpuProgram()->IsSupported());
  EXPECT_TRUE(log.Contains("-------- failed compiling vertex program:"));
  EXPECT_TRUE(log.Contains("-------- GLSL error: "));
  EXPECT_TRUE(log.Contains("Warning: Creation of shader '"));
}

TEST_F(GLSLPrograms, LargeArraysAreCappedAndRegisteredPerElement) {
  LogCapture log;
  auto subProgram = Load(R"(!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp vec4 _Big[150];
void main() { gl_Position = _glesVertex + _Big[int(_glesVertex.w)]; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0); }
#endif
)");
  ASSERT_NE(subProgram, nullptr);
  const GpuParamTable& params = *subProgram->GetParams(0);
  EXPECT_EQ(params.GetValueParams().size(), 99u);
  EXPECT_NE(params.FindValueParam(FastPropertyName("_Big98").index), nullptr);
  EXPECT_EQ(params.FindValueParam(FastPropertyName("_Big99").index), nullptr);
  size_t messages = 0;
  for (const LogCapture::Line& line : log.Lines())
    messages += line.text.find("GLSL: array sizes larger than 99 not supported") != std::string::npos;
  EXPECT_EQ(messages, 1u);
}

TEST_F(GLSLPrograms, AProgramWithMoreSamplersThanUnitsIsUnsupported) {
  GetDeviceCaps().maxTexImageUnits = 1;
  LogCapture log;
  auto subProgram = Load(R"(!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform sampler2D _A;
uniform sampler2D _B;
void main() { gl_FragColor = texture2D(_A, vec2(0.0)) + texture2D(_B, vec2(0.0)); }
#endif
)");
  ASSERT_NE(subProgram, nullptr);
  EXPECT_EQ(subProgram->GetParams(0)->GetTextureParams().size(), 2u);
  EXPECT_FALSE(subProgram->GetGpuProgram()->IsSupported());
  EXPECT_TRUE(log.Contains("exceeds the number of texture image units, marking as unsupported."));
}

TEST_F(GLSLPrograms, TangentIsBoundOnlyWhenTheTextNamesItTwice) {
  const std::string once = std::string(kTintProgram).replace(7, 0, "// TANGENT\n");
  const std::string twice = std::string(kTintProgram).replace(7, 0, "// TANGENT TANGENT\n");
  EXPECT_FALSE(Load(once)->GetChannelBindings().IsTargetBound(7));
  EXPECT_EQ(Load(twice)->GetChannelBindings().GetSourceForTarget(7), kMeshChannelTangent);
}

TEST_F(GLSLPrograms, UnchangedUniformValuesAreNotUploadedAgain) {
  UniformCache cache;
  cache.Allocate(4);
  const float value[4] = {1, 2, 3, 4};
  GLCallRecorder recorder;
  SetUniform(cache, false, 2, 4, value);
  SetUniform(cache, false, 2, 4, value);
  EXPECT_EQ(recorder.Count("Uniform4fv"), 1);
  const float huge[1] = {3e10f};
  SetUniform(cache, true, 1, 1, huge);
  ASSERT_EQ(recorder.Count("Uniform1iv"), 1);
  EXPECT_EQ(SaturatingFloatToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(SaturatingFloatToInt(-3e10f), std::numeric_limits<int>::min());
}

TEST_F(GLSLPrograms, CachedProgramBinariesAreLoadedWithoutCompiling) {
  TempFolder folder;
  SetShaderCacheFolder(folder.Path() + "/");
  GetDeviceCaps().useProgramBinaryCache = true;
  Load(kTintProgram);
  GLCallRecorder recorder;
  auto cached = Load(kTintProgram);
  EXPECT_EQ(recorder.Count("CompileShader"), 0);
  EXPECT_EQ(recorder.Count("ProgramBinary"), 1);
  EXPECT_TRUE(cached->GetGpuProgram()->IsSupported());

  // A cache file too short to hold its format is not a binary: the program is compiled instead.
  std::string vertex, fragment;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    TempFolder::WriteFileAt(entry.path().string(), "ab");
  recorder.Clear();
  EXPECT_TRUE(Load(kTintProgram)->GetGpuProgram()->IsSupported());
  EXPECT_EQ(recorder.Count("ProgramBinary"), 0);
  EXPECT_EQ(recorder.Count("CompileShader"), 2);
  SetShaderCacheFolder("");
}

}  // namespace
