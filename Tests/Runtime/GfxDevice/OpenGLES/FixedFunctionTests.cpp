#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLESCommon/FixedFunctionGLSL.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/TempFolder.h"

namespace {

using FixedFunction = GLES20DeviceTest;

bool Contains(const std::string& text, const std::string& fragment) {
  return text.find(fragment) != std::string::npos;
}

FFProgramKey KeyOf(const FFStateRecord& state, int units = 0, int fogMode = 0) {
  FFTextureUnit records[8];
  for (FFTextureUnit& unit : records) {
    unit.Init();
    unit.SetTexGen(0);
    unit.dimension = 2;
    unit.colorCombiner = unit.alphaCombiner = kCombineModulateTexturePrimary;
  }
  FFStateRecord copy = state;
  copy.textureUnitCount = units;
  FFProgramKey key;
  BuildFixedFunctionKey(copy, records, fogMode, false, key);
  return key;
}

TEST(FixedFunctionKeys, AlphaFunctionsShareTheVertexShader) {
  FFStateRecord less, greater;
  less.alphaFunc = kCompareLess;
  greater.alphaFunc = kCompareGreater;
  const FFProgramKey a = KeyOf(less, 1), b = KeyOf(greater, 1);
  EXPECT_FALSE(FFVertexKeyLess()(a, b) || FFVertexKeyLess()(b, a));
  EXPECT_TRUE(FFFragmentKeyLess()(a, b) || FFFragmentKeyLess()(b, a));
  EXPECT_TRUE(FFProgramKeyLess()(a, b) || FFProgramKeyLess()(b, a));
  FFProgramKey withExtension;
  FFTextureUnit unit;
  unit.Init();
  BuildFixedFunctionKey(less, &unit, 0, true, withExtension);
  EXPECT_EQ(withExtension.alphaFunc, 0);
}

TEST(FixedFunctionKeys, LightingWithoutLightsUsesOnlyEmissionAndAmbient) {
  FFStateRecord state;
  state.lightingEnabled = 1;
  const FFProgramKey key = KeyOf(state);
  EXPECT_NE(key.flags & FFProgramKey::kAllLightsDirectional, 0);
  EXPECT_EQ(key.lightTypes, 0xFFFFFFFFu);
  const std::string vertex = GenerateFFVertexShader(key, 200);
  EXPECT_TRUE(Contains(vertex, "uniform MaterialParameters _glesFrontMaterial;"));
  EXPECT_FALSE(Contains(vertex, "orvex_LightColor0"));
  EXPECT_TRUE(Contains(vertex, "    vec3 color        = _glesFrontMaterial.emission.rgb + "));
}

TEST(FixedFunctionKeys, EightLightsKeepEveryTypeButFourAreEvaluated) {
  FFStateRecord state;
  state.lightingEnabled = 1;
  state.lightCount = 8;
  for (int light = 0; light < 8; ++light)
    state.lightType[light] = light % 3;
  const FFProgramKey key = KeyOf(state);
  EXPECT_EQ(key.lightTypes, 0x10210210u);
  const std::string vertex = GenerateFFVertexShader(key, 200);
  EXPECT_TRUE(Contains(vertex, "LightSourceParameters light3;"));
  EXPECT_FALSE(Contains(vertex, "LightSourceParameters light4;"));
}

TEST(FixedFunctionText, AlphaNeverDiscardsUnconditionally) {
  FFStateRecord state;
  state.alphaFunc = kCompareNever;
  const std::string fragment = GenerateFFFragmentShader(KeyOf(state), 200);
  EXPECT_TRUE(Contains(fragment, "    gl_FragColor = color;\n        discard;\n}\n"));
  state.alphaFunc = kCompareGreater;
  EXPECT_TRUE(
      Contains(GenerateFFFragmentShader(KeyOf(state), 200), "    if (color.a <=_glesAlphaTestReference)\n"));
}

TEST(FixedFunctionText, CombinerStatements) {
  std::string equalWords;
  EmitCombiner(equalWords, 0, kCombineModulateTexturePrimary, 0);
  EXPECT_EQ(equalWords, "        color = (texture).rgba * (v_color).rgba;\n");
  std::string dot3Alpha;
  EmitCombiner(dot3Alpha, 0, 0x01010603u, 2);
  EXPECT_TRUE(dot3Alpha.empty());
  std::string lerpScaled;
  EmitCombiner(lerpScaled, 1, 0x02088102u, 1);  // interpolation family, factor C = texture alpha, scale 2
  EXPECT_EQ(lerpScaled,
            "        color.rgb = mix((_glesTextureEnvColor1).rgb, (vec4(1.0) - prev).rgb, (texture).a) * "
            "float(2.0);\n");
  std::string source;
  EmitCombinerSource(source, 0, 0, 3, 7);
  EXPECT_EQ(source, "(vec4(1.0) - vec4(1.0)).aaaa");
}

TEST(FixedFunctionText, CubeUnitReadsItsMatrixAndVersion300UsesTheNewForms) {
  FFTextureUnit unit;
  unit.Init();
  unit.SetTexGen(0);
  unit.dimension = 4;
  FFStateRecord state;
  state.textureUnitCount = 1;
  FFProgramKey key;
  BuildFixedFunctionKey(state, &unit, 0, false, key);
  const std::string vertex = GenerateFFVertexShader(key, 300);
  EXPECT_EQ(vertex.rfind("#version 300 es\n", 0), 0u);
  EXPECT_TRUE(Contains(vertex, "uniform highp mat4 glstate_matrix_texture0;"));
  EXPECT_TRUE(Contains(vertex, "in highp vec4 _glesVertex;"));
  const std::string fragment = GenerateFFFragmentShader(key, 300);
  EXPECT_TRUE(Contains(fragment, "texture(u_sampler0, v_texCoord0)"));
  EXPECT_TRUE(Contains(fragment, "_glesFragColor = color;"));
}

// Every generated text must compile with the reference compiler and with the driver.
TEST_F(FixedFunction, GeneratedTextsCompileWithGlslangAndMesa) {
  struct Case {
    const char* name;
    FFStateRecord state;
    int units;
    int fogMode;
  };
  FFStateRecord lit;
  lit.lightingEnabled = lit.specularEnabled = 1;
  lit.colorMaterial = 2;
  lit.lightCount = 3;
  lit.lightType[0] = 0;
  lit.lightType[1] = 1;
  lit.lightType[2] = 2;
  FFStateRecord alphaTested;
  alphaTested.alphaFunc = kCompareLessEqual;
  alphaTested.hasVertexColor = 0;
  FFStateRecord points;
  points.primitiveType = 5;
  const Case cases[] = {{"unlit", FFStateRecord(), 0, 0},
                        {"lit, three light types", lit, 1, 0},
                        {"alpha tested, uniform colour, exp2 fog", alphaTested, 2, 3},
                        {"points, linear fog", points, 1, 1}};
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FFProgramKey key = KeyOf(c.state, c.units, c.fogMode);
    const std::string texts[2] = {GenerateFFVertexShader(key, 200), GenerateFFFragmentShader(key, 200)};
    const char* extensions[2] = {"vert", "frag"};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    for (int stage = 0; stage < 2; ++stage) {
      const std::string path = folder.WriteFile(std::string("shader.") + extensions[stage], texts[stage]);
      EXPECT_EQ(std::system(("glslangValidator " + path + " > /dev/null").c_str()), 0) << texts[stage];
      const GLuint shader = gGL.CreateShader(kinds[stage]);
      EXPECT_TRUE(CompileShader(shader, stage == 0 ? kGLSLVertex : kGLSLFragment, texts[stage]));
      gGL.DeleteShader(shader);
    }
  }
}

TEST_F(FixedFunction, ProgramsAreGeneratedOncePerKey) {
  DrawFullScreenTriangle(Device(), 1, 1, 1, 1);
  GLCallRecorder recorder;
  DrawFullScreenTriangle(Device(), 1, 1, 1, 1);
  EXPECT_EQ(recorder.Count("LinkProgram"), 0);
  BlendStateDesc alphaTest;
  alphaTest.alphaTest = kCompareGreaterEqual;
  Device().SetBlendState(Device().CreateBlendState(alphaTest), 0.5f);
  DrawFullScreenTriangle(Device(), 1, 1, 1, 1);
  EXPECT_EQ(recorder.Count("LinkProgram"), 1);
  EXPECT_EQ(recorder.Count("CreateShader", GL_FRAGMENT_SHADER), 1);
  EXPECT_EQ(recorder.Count("CreateShader", GL_VERTEX_SHADER), 0);  // shared with the first key
}

TEST_F(FixedFunction, TextureCombinerModulatesWithTheVertexColour) {
  const uint8_t red[4] = {255, 0, 0, 255};
  const GfxTextureId texture = CreateSolidTexture(Device(), 4, red);
  ClearBackBuffer(0, 0, 0, 1);
  SetSingleTextureStage(Device(), texture, kCombineModulateTexturePrimary, kCombineModulateTexturePrimary);
  DrawFullScreenTriangle(Device(), 0.5f, 1, 1, 1);
  const auto pixel = ReadPixel(20, 20);
  EXPECT_NEAR(pixel[0], 128, 1);
  EXPECT_EQ(pixel[1], 0);
  SetSingleTextureStage(Device(), texture, kCombineReplaceTexture, kCombineReplaceTexture);
  DrawFullScreenTriangle(Device(), 0, 1, 0, 1);
  EXPECT_EQ(ReadPixel(20, 20)[0], 255);
  Device().DeleteTexture(texture);
}

TEST_F(FixedFunction, LinearFogBlendsTowardsTheFogColour) {
  ClearBackBuffer(0, 0, 0, 1);
  FogSettings fog;
  fog.mode = kFogLinear;
  fog.start = 0.0f;
  fog.end = 1.0f;
  fog.color[2] = fog.color[3] = 1.0f;  // blue
  Device().EnableFog(fog);
  DrawFullScreenTriangle(Device(), 1, 0, 0, 1, 0.5f);  // fog factor 0.5 at depth 0.5
  const auto pixel = ReadPixel(20, 20);
  EXPECT_NEAR(pixel[0], 128, 2);
  EXPECT_NEAR(pixel[2], 128, 2);
}

TEST_F(FixedFunction, AlphaTestDiscardsInTheGeneratedShader) {
  ClearBackBuffer(0, 0, 1, 1);
  BlendStateDesc alphaTest;
  alphaTest.alphaTest = kCompareGreater;
  Device().SetBlendState(Device().CreateBlendState(alphaTest), 0.5f);
  DrawFullScreenTriangle(Device(), 1, 0, 0, 0.25f);
  EXPECT_EQ(ReadPixel(20, 20), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  DrawFullScreenTriangle(Device(), 1, 0, 0, 0.75f);
  EXPECT_EQ(ReadPixel(20, 20)[0], 255);
}

}  // namespace
