#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Shaders/ShaderFog.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace {

// Sets the device's varying limit for one test and restores the previous value.
class ScopedMaxVaryings {
 public:
  explicit ScopedMaxVaryings(int maxVaryings) : m_Saved(GetDeviceCaps().maxVaryings) {
    GetDeviceCaps().maxVaryings = maxVaryings;
  }
  ~ScopedMaxVaryings() { GetDeviceCaps().maxVaryings = m_Saved; }
  ScopedMaxVaryings(const ScopedMaxVaryings&) = delete;
  ScopedMaxVaryings& operator=(const ScopedMaxVaryings&) = delete;

 private:
  int m_Saved;
};

constexpr int kLinear = 1;
constexpr int kExp = 2;
constexpr int kExp2 = 3;

TEST(ShaderFog, OneVaryingFormLinearFogGolden) {
  std::string vertex = R"(#version 100
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main ()
{
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
)";
  std::string fragment = R"(#version 100
precision mediump float;
uniform sampler2D _MainTex;
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
  gl_FragColor = texture2D (_MainTex, xlv_TEXCOORD0);
}
)";
  ASSERT_TRUE(PatchShaderFog(vertex, fragment, kLinear, false));
  EXPECT_EQ(R"(#version 100
uniform highp vec4 _orvex_FogParams;
varying lowp float _orvex_FogVar;
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main ()
{
  gl_Position = (glstate_matrix_mvp * _glesVertex);
  _orvex_FogVar = clamp (_orvex_FogParams.z * gl_Position.z + _orvex_FogParams.w, 0.0, 1.0);
}
)",
            vertex);
  EXPECT_EQ(R"(#version 100
uniform lowp vec4 _orvex_FogColor;
varying lowp float _orvex_FogVar;
precision mediump float;
uniform sampler2D _MainTex;
varying highp vec2 xlv_TEXCOORD0;
void main ()
{
lowp vec4 _patchFragColor;

  _patchFragColor = texture2D (_MainTex, xlv_TEXCOORD0);
  _patchFragColor.rgb = mix (_orvex_FogColor.rgb, _patchFragColor.rgb, _orvex_FogVar); gl_FragColor = _patchFragColor;

}
)",
            fragment);
}

TEST(ShaderFog, TwoVaryingFormOnVersion300SourcesGolden) {
  std::string vertex = R"(#version 300 es


in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main ()
{
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
)";
  std::string fragment = R"(#version 300 es
precision mediump float;
out lowp vec4 _glesFragColor;
void main ()
{
  _glesFragColor = vec4(1.0);
}
)";
  ASSERT_TRUE(PatchShaderFog(vertex, fragment, kExp2, true));
  EXPECT_EQ(R"(#version 300 es


uniform highp vec4 _orvex_FogParams;
uniform lowp vec4 _orvex_FogColor;
out lowp vec4 _orvex_FogColorPreMul;
out lowp vec4 _orvex_FogVar;
in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main ()
{
  gl_Position = (glstate_matrix_mvp * _glesVertex);
  float _patchFog = _orvex_FogParams.x * gl_Position.z;
  _patchFog = _patchFog * _patchFog;
  _orvex_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvex_FogVar.a = 1.0;
  _orvex_FogColorPreMul = _orvex_FogColor * (vec4(1.0)-_orvex_FogVar);
}
)",
            vertex);
  // The output's declaration before main keeps its name; only main's writes are redirected.
  EXPECT_EQ(R"(#version 300 es
in lowp vec4 _orvex_FogColorPreMul;
in lowp vec4 _orvex_FogVar;
precision mediump float;
out lowp vec4 _glesFragColor;
void main ()
{
lowp vec4 _patchFragColor;

  _patchFragColor = vec4(1.0);
  _glesFragColor = _patchFragColor * _orvex_FogVar + _orvex_FogColorPreMul;

}
)",
            fragment);
}

TEST(ShaderFog, EachModeInsertsItsComputationAfterTheGlPositionStatement) {
  struct Case {
    bool twoVaryingForm;
    int fogMode;
    const char* computation;
  };
  const Case cases[] = {
      {false, kLinear,
       "  _orvex_FogVar = clamp (_orvex_FogParams.z * gl_Position.z + _orvex_FogParams.w, 0.0, 1.0);\n"},
      {false, kExp,
       "  float _patchFog = _orvex_FogParams.y * gl_Position.z;\n"
       "  _orvex_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"},
      {false, kExp2,
       "  float _patchFog = _orvex_FogParams.x * gl_Position.z;\n"
       "  _patchFog = _patchFog * _patchFog;\n"
       "  _orvex_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"},
      {true, kLinear,
       "  _orvex_FogVar = vec4(clamp (_orvex_FogParams.z * gl_Position.z + _orvex_FogParams.w, 0.0, 1.0));"
       " _orvex_FogVar.a = 1.0;\n"
       "  _orvex_FogColorPreMul = _orvex_FogColor * (vec4(1.0)-_orvex_FogVar);\n"},
      {true, kExp,
       "  float _patchFog = _orvex_FogParams.y * gl_Position.z;\n"
       "  _orvex_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvex_FogVar.a = 1.0;\n"
       "  _orvex_FogColorPreMul = _orvex_FogColor * (vec4(1.0)-_orvex_FogVar);\n"},
      {true, kExp2,
       "  float _patchFog = _orvex_FogParams.x * gl_Position.z;\n"
       "  _patchFog = _patchFog * _patchFog;\n"
       "  _orvex_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvex_FogVar.a = 1.0;\n"
       "  _orvex_FogColorPreMul = _orvex_FogColor * (vec4(1.0)-_orvex_FogVar);\n"},
      // Other modes add no computation, but the fragment side is still patched.
      {false, 0, ""},
      {true, 4, ""},
      {false, -1, ""},
  };
  const std::string oneVaryingVertexDeclarations =
      "uniform highp vec4 _orvex_FogParams;\nvarying lowp float _orvex_FogVar;\n";
  const std::string twoVaryingVertexDeclarations =
      "uniform highp vec4 _orvex_FogParams;\nuniform lowp vec4 _orvex_FogColor;\n"
      "varying lowp vec4 _orvex_FogColorPreMul;\nvarying lowp vec4 _orvex_FogVar;\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "two varyings " << c.twoVaryingForm << ", mode " << c.fogMode);
    std::string vertex = "void main() {\n  gl_Position = p;\r\n\r\n  t = u;\n}\n";
    std::string fragment = "void main() {\n  gl_FragColor = c;\n}\n";
    ASSERT_TRUE(PatchShaderFog(vertex, fragment, c.fogMode, c.twoVaryingForm));
    const std::string& declarations =
        c.twoVaryingForm ? twoVaryingVertexDeclarations : oneVaryingVertexDeclarations;
    EXPECT_EQ(declarations + "void main() {\n  gl_Position = p;\r\n\r\n" + c.computation + "  t = u;\n}\n",
              vertex);
    EXPECT_NE(std::string::npos, fragment.find("gl_FragColor = _patchFragColor"));
  }
}

TEST(ShaderFog, DeclarationStyleFollowsTheVersionOfTheFormsSource) {
  struct Case {
    bool twoVaryingForm;
    const char* vertexDirective;
    const char* fragmentDirective;
    bool inOut;
  };
  const Case cases[] = {
      // The two-varying form reads the vertex source's version, the one-varying form the fragment's.
      {true, "#version 300 es\n", "", true},
      {true, "", "#version 300 es\n", false},
      {false, "#version 300 es\n", "", false},
      {false, "", "#version 300 es\n", true},
      {false, "", "#version 150\n", true},
      {false, "", "#version 140\n", false},
      {true, "#version 150\n", "", true},
      {true, "#version 140\n", "", false},
      {true, "#version 100\n", "#version 100\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "two varyings " << c.twoVaryingForm << ", vertex " << c.vertexDirective
                                    << ", fragment " << c.fragmentDirective);
    std::string vertex = std::string(c.vertexDirective) + "void main() { gl_Position = p; }\n";
    std::string fragment = std::string(c.fragmentDirective) + "void main() { gl_FragColor = c; }\n";
    ASSERT_TRUE(PatchShaderFog(vertex, fragment, kExp, c.twoVaryingForm));
    const char* vertexKeyword = c.inOut ? "out lowp " : "varying lowp ";
    const char* fragmentKeyword = c.inOut ? "in lowp " : "varying lowp ";
    const std::string varyingType = c.twoVaryingForm ? "vec4" : "float";
    EXPECT_NE(std::string::npos,
              vertex.find(std::string("\n") + vertexKeyword + varyingType + " _orvex_FogVar;\n"));
    EXPECT_NE(
        std::string::npos,
        fragment.find(std::string(c.fragmentDirective) +
                      (c.twoVaryingForm ? "" : "uniform lowp vec4 _orvex_FogColor;\n") + fragmentKeyword +
                      (c.twoVaryingForm ? "vec4 _orvex_FogColorPreMul;\n" : "float _orvex_FogVar;\n")));
    EXPECT_EQ(0u, fragment.find(c.fragmentDirective));
  }
}

TEST(ShaderFog, RedirectsTheFirstRecognisedFragmentOutput) {
  struct Case {
    const char* body;
    const char* expectedBody;  // main's statements after the patch, before its final assignment
    const char* output;
  };
  const Case cases[] = {
      {"  gl_FragData[0] = c;\n", "  _patchFragColor = c;\n", "gl_FragData[0]"},
      {"  gl_FragColor = c;\n", "  _patchFragColor = c;\n", "gl_FragColor"},
      {"  _glesFragData[0] = c;\n", "  _patchFragColor = c;\n", "_glesFragData[0]"},
      {"  _glesFragColor = c;\n", "  _patchFragColor = c;\n", "_glesFragColor"},
      // gl_FragData[0] comes first in the search even where gl_FragColor is written first.
      {"  gl_FragColor = a;\n  gl_FragData[0] = b;\n", "  gl_FragColor = a;\n  _patchFragColor = b;\n",
       "gl_FragData[0]"},
      {"  _glesFragColor = a;\n  gl_FragColor = b;\n", "  _glesFragColor = a;\n  _patchFragColor = b;\n",
       "gl_FragColor"},
      {"  _glesFragColor = a;\n  _glesFragData[0] = b;\n", "  _glesFragColor = a;\n  _patchFragColor = b;\n",
       "_glesFragData[0]"},
      // Every write in main is redirected, reads too; the output is assigned once at the end.
      {"  gl_FragColor = a;\n  if (k) gl_FragColor = gl_FragColor * b;\n",
       "  _patchFragColor = a;\n  if (k) _patchFragColor = _patchFragColor * b;\n", "gl_FragColor"},
  };
  const std::string declarations =
      "varying lowp vec4 _orvex_FogColorPreMul;\nvarying lowp vec4 _orvex_FogVar;\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    std::string vertex = "void main() { gl_Position = p; }";
    std::string fragment = std::string("void main() {\n") + c.body + "}\n";
    ASSERT_TRUE(PatchShaderFog(vertex, fragment, kLinear, true));
    EXPECT_EQ(declarations + "void main() {\nlowp vec4 _patchFragColor;\n\n" + c.expectedBody + "  " +
                  c.output + " = _patchFragColor * _orvex_FogVar + _orvex_FogColorPreMul;\n\n}\n",
              fragment);
  }
}

TEST(ShaderFog, OnlyWritesFromMainsBodyOnAreRedirected) {
  std::string vertex = "void main() { gl_Position = p; }";
  std::string fragment =
      "void shade(vec4 c) { gl_FragColor = c; }\n"
      "void main()\n{\n  shade(x);\n  gl_FragColor.a = 1.0;\n}";
  ASSERT_TRUE(PatchShaderFog(vertex, fragment, kLinear, false));
  EXPECT_EQ(
      "uniform lowp vec4 _orvex_FogColor;\nvarying lowp float _orvex_FogVar;\n"
      "void shade(vec4 c) { gl_FragColor = c; }\n"
      "void main()\n{\nlowp vec4 _patchFragColor;\n\n  shade(x);\n  _patchFragColor.a = 1.0;"
      "\n  _patchFragColor.rgb = mix (_orvex_FogColor.rgb, _patchFragColor.rgb, _orvex_FogVar);"
      " gl_FragColor = _patchFragColor;\n\n}",
      fragment);
}

TEST(ShaderFog, FinalAssignmentNeverSplitsTheLastStatementOfAOneLineBody) {
  std::string vertex = "void main(){gl_Position=p;}";
  std::string fragment = "void main(){gl_FragColor=c;}";
  ASSERT_TRUE(PatchShaderFog(vertex, fragment, kLinear, true));
  EXPECT_EQ(
      "varying lowp vec4 _orvex_FogColorPreMul;\nvarying lowp vec4 _orvex_FogVar;\n"
      "void main(){\nlowp vec4 _patchFragColor;\n_patchFragColor=c;"
      "\n  gl_FragColor = _patchFragColor * _orvex_FogVar + _orvex_FogColorPreMul;\n}",
      fragment);
}

TEST(ShaderFog, FailsWhereTheInsertionPointsAreMissing) {
  struct Case {
    const char* name;
    const char* vertex;
    const char* fragment;
  };
  const char* const goodVertex = "void main() {\n  gl_Position = p;\n}\n";
  const char* const goodFragment = "void main() {\n  gl_FragColor = c;\n}\n";
  const Case cases[] = {
      {"no gl_Position", "void main() {\n  p = q;\n}\n", goodFragment},
      {"gl_Position is the last statement", "void main() { gl_Position = p;", goodFragment},
      {"only line ends follow gl_Position", "void main() { gl_Position = p;\r\n\n", goodFragment},
      {"gl_Position statement never ends", "void main() { gl_Position = p }", goodFragment},
      {"no colour output", goodVertex, "void main() {\n  c = vec4(1.0);\n}\n"},
      {"output in a comment only", goodVertex, "// gl_fragcolor, GL_FRAGCOLOR\nvoid main() { c = d; }\n"},
      {"no main", goodVertex, "void f() {\n  gl_FragColor = c;\n}\n"},
      {"main without a body", goodVertex, "void main();\ngl_FragColor = c;\n"},
      {"main never closed", goodVertex, "void f() {}\nvoid main() {\n  gl_FragColor = c;\n"},
      {"no closing brace at all", goodVertex, "void main() {\n  gl_FragColor = c;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool twoVaryingForm : {false, true}) {
      std::string vertex = c.vertex;
      std::string fragment = c.fragment;
      EXPECT_FALSE(PatchShaderFog(vertex, fragment, kLinear, twoVaryingForm));
    }
  }
}

TEST(ShaderFog, HasRoomForFogVaryingsCountsDeclaredVaryingsPlusTwo) {
  std::string eightVaryings;
  for (int i = 0; i < 8; ++i)
    eightVaryings += "varying lowp vec4 v" + std::to_string(i) + ";\n";
  const std::string source = eightVaryings + "void main() { gl_Position = p; }\n";
  struct Case {
    std::string source;
    int maxVaryings;
    bool expected;
  };
  const Case cases[] = {
      {source, 10, true},
      {source, 9, false},
      {"void main() { gl_Position = p; }", 2, true},
      {"void main() { gl_Position = p; }", 1, false},
      {"void main() { gl_Position = p; }", 0, false},
      {"void main() { gl_Position = p; }", -1, false},
      // Only "varying" followed by a space is a declaration here.
      {"varying\tlowp vec4 a;\nvarying\nlowp vec4 b;\nout lowp vec4 c;\n", 2, true},
      {"varying lowp vec4 a;varying lowp vec4 b;", 4, true},
      {"varying lowp vec4 a;varying lowp vec4 b;", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " / max " << c.maxVaryings);
    ScopedMaxVaryings maxVaryings(c.maxVaryings);
    EXPECT_EQ(c.expected, HasRoomForFogVaryings(c.source));
  }
}

}  // namespace
