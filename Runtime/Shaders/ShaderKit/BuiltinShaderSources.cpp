#include "Runtime/Shaders/ShaderKit/BuiltinShaderSources.h"

#include <string>

namespace ShaderKit {

const char* GetErrorShaderSource() {
  return R"(Shader "Hidden/InternalErrorShader" {
  SubShader {
    Pass {
      Cull Off
      Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
" } }
      Program "fp" { SubProgram "gles " { "!!GLES" } }
    }
  }
  SubShader { Pass { Color (1, 0, 1, 1) } }
  Fallback Off
})";
}

namespace {

// Pass i of the clear shader: colour writes for bit 0, depth writes for bit 1, the stencil reference
// replaced for bit 2; the quad always passes the depth test.
std::string ClearPass(int pass) {
  std::string text = "  Pass { ZTest Always Cull Off Fog { Mode Off } Color [_Color]";
  text += (pass & 1) != 0 ? " ColorMask RGBA" : " ColorMask 0";
  text += (pass & 2) != 0 ? " ZWrite On" : " ZWrite Off";
  if ((pass & 4) != 0) text += " Stencil { Ref [_Stencil] Comp Always Pass Replace }";
  return text + " }\n";
}

}  // namespace

const char* GetClearShaderSource() {
  static const std::string source = [] {
    std::string text = "Shader \"Hidden/Internal-Clear\" {\n SubShader {\n";
    for (int pass = 0; pass < 8; ++pass)
      text += ClearPass(pass);
    return text + " }\n Fallback Off\n}\n";
  }();
  return source.c_str();
}

}  // namespace ShaderKit
