#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/ShaderKit/BuiltinShaderSources.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"
#include "Runtime/Shaders/ShaderKit/Program.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/SubShader.h"
#include "Tests/Runtime/Shaders/ShaderKit/ShaderKitTestSupport.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace ShaderKit {
namespace {

using Pixel = std::array<uint8_t, 4>;

// A fixed-function pass: the constant colour of the pass, from a property.
const char* const kFixedFunctionShader = R"(Shader "Test/Tint" {
  SubShader { Pass { Cull Off ZTest Always ZWrite Off Color [_Tint] } }
})";

class ShaderKitGLTest : public GLES20DeviceTest {
 protected:
  // Applies the shader's first pass with the sheet and fills the target with a quad.
  Pixel DrawWith(const RuntimeShader& shader, const PropertySheet& properties) {
    ClearBackBuffer(0, 0, 0, 1);
    Pass* pass = shader.GetSubShader(0).GetPass(0);
    EXPECT_NE(pass->ApplyPass(0, &properties, nullptr), nullptr);
    Device().ImmediateBegin(kPrimitiveQuads);
    Device().ImmediateVertex(-1, -1, 0);
    Device().ImmediateVertex(1, -1, 0);
    Device().ImmediateVertex(1, 1, 0);
    Device().ImmediateVertex(-1, 1, 0);
    Device().ImmediateEnd();
    return ReadPixel(kTestDisplaySize / 2, kTestDisplaySize / 2);
  }
};

std::string Messages(const BuiltShader& built) {
  std::string text;
  for (const ShaderError& e : built.errors.GetErrors())
    text += e.message + "\n";
  return text;
}

TEST_F(ShaderKitGLTest, ACompiledProgramDrawsWithTheSheetsValues) {
  TableLookup lookup;
  const BuiltShader built = BuildShader(kPaintColorShader, lookup, kRendererGLES20);
  ASSERT_NE(built.shader, nullptr) << Messages(built);
  std::unique_ptr<PropertySheet> properties(built.shader->MakeProperties());
  EXPECT_EQ(DrawWith(*built.shader, *properties), (Pixel{255, 0, 0, 255}));  // the declared default
  const float green[4] = {0, 1, 0, 1};
  properties->SetVector(FastPropertyName().Init("_Color"), green);
  EXPECT_EQ(DrawWith(*built.shader, *properties), (Pixel{0, 255, 0, 255}));
}

TEST_F(ShaderKitGLTest, AFixedFunctionPassDrawsItsColour) {
  TableLookup lookup;
  const BuiltShader built = BuildShader(kFixedFunctionShader, lookup, kRendererGLES20);
  ASSERT_NE(built.shader, nullptr) << Messages(built);
  PropertySheet properties;
  const float blue[4] = {0, 0, 1, 1};
  properties.SetVector(FastPropertyName().Init("_Tint"), blue);
  EXPECT_EQ(DrawWith(*built.shader, properties), (Pixel{0, 0, 255, 255}));
}

}  // namespace
}  // namespace ShaderKit

namespace ShaderKit {
namespace {

TEST_F(ShaderKitGLTest, TheErrorShaderDrawsMagentaAndTheClearShaderHasEightPasses) {
  TableLookup lookup;
  const BuiltShader error = BuildShader(GetErrorShaderSource(), lookup, kRendererGLES20);
  ASSERT_NE(error.shader, nullptr) << Messages(error);
  EXPECT_EQ(CurrentShaderName(), "Hidden/InternalErrorShader");
  PropertySheet properties;
  EXPECT_EQ(DrawWith(*error.shader, properties), (Pixel{255, 0, 255, 255}));
  const Program* vertex = error.shader->GetSubShader(0).GetPass(0)->GetState().GetProgram(kProgramVertex);
  ASSERT_NE(vertex, nullptr);
  EXPECT_EQ(vertex->GetSubPrograms().size(), 1u);

  const BuiltShader clear = BuildShader(GetClearShaderSource(), lookup, kRendererGLES20);
  ASSERT_NE(clear.shader, nullptr) << Messages(clear);
  EXPECT_EQ(clear.shader->GetSubShader(0).GetPassCount(), 8);
  const float red[4] = {1, 0, 0, 1};
  properties.SetVector(FastPropertyName().Init("_Color"), red);
  EXPECT_EQ(DrawWith(*clear.shader, properties), (Pixel{0, 0, 0, 255}));  // pass 0 writes no colour
}

}  // namespace
}  // namespace ShaderKit

namespace ShaderKit {
namespace {

// The paint-red program of the fixtures, and one that does not compile.
const char* const kGoodProgram = R"("!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }
#endif
")";
const char* const kBrokenProgram = R"("!!GLES
#ifdef VERTEX
void main() { gl_Position = undeclared; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0); }
#endif
")";

std::string TwoVariantShader(const char* first, const char* second, const char* keywords) {
  return std::string("Shader \"Test/Variants\" { SubShader { Pass { Cull Off Program \"vp\" {") +
         " SubProgram \"gles \" { Keywords { " + keywords + " } " + first + " }" +
         " SubProgram \"gles \" { Keywords { " + keywords + " } " + second + " } }" +
         " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } Fallback Off }";
}

TEST_F(ShaderKitGLTest, AKeywordSetKeepsItsUsableVariantsOnly) {
  LogCapture log;
  TableLookup lookup;
  const BuiltShader mixed =
      BuildShader(TwoVariantShader(kBrokenProgram, kGoodProgram, "\"VARIANT_GL\""), lookup, kRendererGLES20);
  ASSERT_NE(mixed.shader, nullptr) << Messages(mixed);
  const Program* program = mixed.shader->GetSubShader(0).GetPass(0)->GetState().GetProgram(kProgramVertex);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->GetSubPrograms().size(), 1u);
  EXPECT_TRUE(program->IsSupported());

  // With no usable variant for a keyword set the unusable ones are offered and refused: the pass cannot draw.
  const BuiltShader broken = BuildShader(TwoVariantShader(kBrokenProgram, kBrokenProgram, "\"VARIANT_GL\""),
                                         lookup, kRendererGLES20);
  EXPECT_EQ(broken.shader, nullptr);

  // A variant that needs native shadow maps is dropped on a device without them, even when it is the only
  // one.
  ScopedDeviceCaps caps;
  GetDeviceCaps().hasShadowSamplers = false;
  const BuiltShader shadows = BuildShader(TwoVariantShader(kGoodProgram, kGoodProgram, "\"SHADOWS_NATIVE\""),
                                          lookup, kRendererGLES20);
  EXPECT_EQ(shadows.shader, nullptr);
}

}  // namespace
}  // namespace ShaderKit
