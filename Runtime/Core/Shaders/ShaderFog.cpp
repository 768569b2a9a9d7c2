#include "Runtime/Core/Shaders/ShaderFog.h"

#include <cstddef>

#include "Runtime/Core/Shaders/GLSLUtilities.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace {

// From GLSL 150 on, "varying" gave way to "out" in the vertex stage and "in" in the fragment stage.
constexpr int kFirstInOutVersion = 150;
constexpr int kFirstFogMode = 1;
constexpr int kLastFogMode = 3;

struct FogDeclarations {
  const char* vertex;
  const char* fragment;
};

// Indexed by [two-varying form][in/out style].
constexpr FogDeclarations kFogDeclarations[2][2] = {
    {{"uniform highp vec4 _orvex_FogParams;\nvarying lowp float _orvex_FogVar;\n",
      "uniform lowp vec4 _orvex_FogColor;\nvarying lowp float _orvex_FogVar;\n"},
     {"uniform highp vec4 _orvex_FogParams;\nout lowp float _orvex_FogVar;\n",
      "uniform lowp vec4 _orvex_FogColor;\nin lowp float _orvex_FogVar;\n"}},
    {{"uniform highp vec4 _orvex_FogParams;\nuniform lowp vec4 _orvex_FogColor;\n"
      "varying lowp vec4 _orvex_FogColorPreMul;\nvarying lowp vec4 _orvex_FogVar;\n",
      "varying lowp vec4 _orvex_FogColorPreMul;\nvarying lowp vec4 _orvex_FogVar;\n"},
     {"uniform highp vec4 _orvex_FogParams;\nuniform lowp vec4 _orvex_FogColor;\n"
      "out lowp vec4 _orvex_FogColorPreMul;\nout lowp vec4 _orvex_FogVar;\n",
      "in lowp vec4 _orvex_FogColorPreMul;\nin lowp vec4 _orvex_FogVar;\n"}},
};

// The vertex-stage fog factor, indexed by [two-varying form][mode - 1]. The exponential modes use exp2, so
// the renderer's parameters carry the factor 1/ln(2).
constexpr const char* kFogComputations[2][kLastFogMode] = {
    {"  _orvex_FogVar = clamp (_orvex_FogParams.z * gl_Position.z + _orvex_FogParams.w, 0.0, 1.0);\n",
     "  float _patchFog = _orvex_FogParams.y * gl_Position.z;\n"
     "  _orvex_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
     "  float _patchFog = _orvex_FogParams.x * gl_Position.z;\n"
     "  _patchFog = _patchFog * _patchFog;\n"
     "  _orvex_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"},
    {"  _orvex_FogVar = vec4(clamp (_orvex_FogParams.z * gl_Position.z + _orvex_FogParams.w, 0.0, 1.0));"
     " _orvex_FogVar.a = 1.0;\n"
     "  _orvex_FogColorPreMul = _orvex_FogColor * (vec4(1.0)-_orvex_FogVar);\n",
     "  float _patchFog = _orvex_FogParams.y * gl_Position.z;\n"
     "  _orvex_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvex_FogVar.a = 1.0;\n"
     "  _orvex_FogColorPreMul = _orvex_FogColor * (vec4(1.0)-_orvex_FogVar);\n",
     "  float _patchFog = _orvex_FogParams.x * gl_Position.z;\n"
     "  _patchFog = _patchFog * _patchFog;\n"
     "  _orvex_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvex_FogVar.a = 1.0;\n"
     "  _orvex_FogColorPreMul = _orvex_FogColor * (vec4(1.0)-_orvex_FogVar);\n"},
};

// In order of preference: the first one that occurs anywhere in the fragment source is the one redirected.
constexpr const char* kFragmentOutputs[] = {"gl_FragData[0]", "gl_FragColor", "_glesFragData[0]",
                                            "_glesFragColor"};

constexpr char kPatchFragColor[] = "_patchFragColor";

const char* FindFragmentOutput(const std::string& fragmentSource) {
  for (const char* output : kFragmentOutputs)
    if (fragmentSource.find(output) != std::string::npos) return output;
  return nullptr;
}

void InsertDeclarations(std::string& vertexSource, std::string& fragmentSource, bool twoVaryingForm) {
  // Both insertion points are taken before either source changes.
  const size_t vertexPosition = SkipLeadingDirectives(vertexSource, 0);
  const size_t fragmentPosition = SkipLeadingDirectives(fragmentSource, 0);
  const int version = GetGLSLVersion(twoVaryingForm ? vertexSource : fragmentSource, 0);
  const FogDeclarations& declarations = kFogDeclarations[twoVaryingForm][version >= kFirstInOutVersion];
  vertexSource.insert(vertexPosition, declarations.vertex);
  fragmentSource.insert(fragmentPosition, declarations.fragment);
}

// The factor is computed right after the statement that writes gl_Position, from its depth.
bool InsertFogComputation(std::string& vertexSource, int fogMode, bool twoVaryingForm) {
  size_t position = vertexSource.find("gl_Position");
  if (position == std::string::npos || !SkipToNextStatement(vertexSource, position)) return false;
  if (fogMode >= kFirstFogMode && fogMode <= kLastFogMode)
    vertexSource.insert(position, kFogComputations[twoVaryingForm][fogMode - kFirstFogMode]);
  return true;
}

std::string FinalFragmentAssignment(const char* output, bool twoVaryingForm) {
  if (twoVaryingForm)
    return std::string("\n  ") + output + " = _patchFragColor * _orvex_FogVar + _orvex_FogColorPreMul;\n";
  return std::string(
             "\n  _patchFragColor.rgb = mix (_orvex_FogColor.rgb, _patchFragColor.rgb, _orvex_FogVar); ") +
         output + " = _patchFragColor;\n";
}

// main writes a local colour instead of the output; the fogged colour goes to the output just before main's
// closing brace.
bool RedirectFragmentOutput(std::string& fragmentSource, bool twoVaryingForm) {
  const char* output = FindFragmentOutput(fragmentSource);
  if (output == nullptr) return false;
  const size_t mainName = fragmentSource.find("main");
  if (mainName == std::string::npos) return false;
  const size_t bodyStart = fragmentSource.find('{', mainName);
  if (bodyStart == std::string::npos) return false;
  const size_t declaration = bodyStart + 1;
  fragmentSource.insert(declaration, std::string("\nlowp vec4 ") + kPatchFragColor + ";\n");
  ReplaceAllFrom(fragmentSource, output, kPatchFragColor, declaration);
  // A last '}' before main's body means main is never closed; inserting there would land outside main.
  const size_t bodyEnd = fragmentSource.rfind('}');
  if (bodyEnd == std::string::npos || bodyEnd < declaration) return false;
  // One character early, before the line break that normally precedes the brace, but never inside the last
  // statement of a body written on one line ("...;}").
  const size_t assignment = IsGLSLWhiteSpace(fragmentSource[bodyEnd - 1]) ? bodyEnd - 1 : bodyEnd;
  fragmentSource.insert(assignment, FinalFragmentAssignment(output, twoVaryingForm));
  return true;
}

}  // namespace

bool PatchShaderFog(std::string& vertexSource, std::string& fragmentSource, int fogMode,
                    bool twoVaryingForm) {
  InsertDeclarations(vertexSource, fragmentSource, twoVaryingForm);
  return InsertFogComputation(vertexSource, fogMode, twoVaryingForm) &&
         RedirectFragmentOutput(fragmentSource, twoVaryingForm);
}

bool HasRoomForFogVaryings(const std::string& vertexSource) {
  static constexpr char kVaryingKeyword[] = "varying ";
  // Past the word; the keyword cannot overlap itself, so its trailing space need not be skipped too.
  static constexpr size_t kSearchStep = sizeof("varying") - 1;
  static constexpr size_t kFogVaryings = 2;
  size_t needed = kFogVaryings;
  for (size_t hit = vertexSource.find(kVaryingKeyword); hit != std::string::npos;
       hit = vertexSource.find(kVaryingKeyword, hit + kSearchStep))
    ++needed;
  const int maxVaryings = GetDeviceCaps().maxVaryings;
  return maxVaryings >= 0 && needed <= static_cast<size_t>(maxVaryings);
}
