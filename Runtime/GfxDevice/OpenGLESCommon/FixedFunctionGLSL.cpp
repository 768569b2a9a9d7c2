#include "Runtime/GfxDevice/OpenGLESCommon/FixedFunctionGLSL.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <tuple>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/UniformBufferSet.h"

namespace {

constexpr const char* kMVP = "glstate_matrix_mvp";
constexpr const char* kMV = "glstate_matrix_modelview0";
constexpr const char* kInvTransMV = "glstate_matrix_invtrans_modelview0";

std::string Unit(int unit) {
  return std::to_string(unit);
}

// Appends the pieces in one go (the texts are built once per key, but without temporaries).
void Append(std::string& text, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces)
    text.append(piece);
}

std::string TextureMatrixName(int unit) {
  return "glstate_matrix_texture" + Unit(unit);
}

// Combiner word fields.
struct DecodedCombiner {
  int operation;
  int sourceA, operandA;
  int sourceB, operandB;
  int sourceC, operandC;
  int scale;
};

DecodedCombiner DecodeCombiner(uint32_t word) {
  DecodedCombiner decoded{};
  decoded.sourceB = static_cast<int>(word & 3);
  decoded.operandB = static_cast<int>((word >> 2) & 63);
  decoded.sourceA = static_cast<int>((word >> 16) & 3);
  decoded.operandA = static_cast<int>((word >> 18) & 63);
  decoded.scale = static_cast<int>(word >> 24);
  if ((word & 0x8000) == 0) {
    decoded.operation = static_cast<int>((word >> 8) & 0xFF);
    return decoded;
  }
  decoded.sourceC = static_cast<int>((word >> 8) & 3);
  decoded.operandC = (word & 0x800) != 0 ? 3 : 1;
  constexpr int kOperationOfKind[4] = {5, 8, 5, 9};
  const int kind = static_cast<int>((word >> 13) & 3);
  if (kind == 2) PrintfConsole("Combiner function not supported by OpenGLES, defaulting to LERP!");
  decoded.operation = kOperationOfKind[kind];
  return decoded;
}

std::string Source(int unit, int channel, int operand, int source) {
  std::string text;
  EmitCombinerSource(text, unit, channel, operand, source);
  return text;
}

// --- Vertex text pieces ---

struct VertexContext {
  const FFProgramKey& key;
  std::string attribute, varying, uniformPrefix;
  bool needEyePosition, needNormalMatrix;
};

void AppendLightingDeclarations(std::string& text, const FFProgramKey& key) {
  const char* diffuse = (key.flags & FFProgramKey::kColorMaterialAmbientDiffuse) != 0
                            ? "vertexColor"
                            : "_glesFrontMaterial.diffuse";
  text += "struct LightModelParameters {\n    vec4 ambient;\n};\n";
  text +=
      "struct MaterialParameters {\n    vec4 emission;\n    vec4 ambient;\n    vec4 diffuse;\n"
      "    vec4 specular;\n    float shininess;\n};\n";
  text += "uniform LightModelParameters _glesLightModel;\nuniform MaterialParameters _glesFrontMaterial;\n";
  if (key.lightCount == 0) return;
  text +=
      "struct LightSourceParameters {\n    vec4 diffuse;\n    vec4 position;\n    vec3 spotDirection;\n"
      "    vec4 atten;\n};\n";
  text += "uniform vec4 glstate_lightmodel_ambient;\n";
  for (int light = 0; light < 4; ++light) {
    Append(text, {"uniform vec4 orvex_LightColor", Unit(light), ";\n"});
    Append(text, {"uniform vec4 orvex_LightPosition", Unit(light), ";\n"});
    Append(text, {"uniform vec4 orvex_SpotDirection", Unit(light), ";\n"});
    Append(text, {"uniform vec4 orvex_LightAtten", Unit(light), ";\n"});
  }
  text += "uniform mat3 _glesNormalMatrix;\n";
  text += "\nvec3 direction(vec4 from, vec4 to)\n{\n    return (to.xyz * from.w - from.xyz * to.w);\n}\n";
  text +=
      "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 "
      "vertexColor)\n"
      "{\n    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
  Append(text, {"    vec3 color = NdotL * ", diffuse, ".rgb * light.diffuse.rgb;\n"});
  if ((key.flags & FFProgramKey::kSpecular) != 0)
    text +=
        "    if (NdotL > 0.0)\n    {\n        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n"
        "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
        "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
        "light.diffuse.rgb;\n    }\n";
  text += "    return color;\n}\n";
  text +=
      "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n{\n"
      "    vec3 dirToLight = light.position.xyz;\n"
      "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
  const char* pointBody =
      "    vec3 dirToLight = direction(eyePosition, light.position);\n"
      "    float distSqr = dot(dirToLight, dirToLight);\n"
      "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
      "    dirToLight *= inversesqrt(distSqr);\n";
  text +=
      "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
      "vertexColor)\n"
      "{\n";
  text += pointBody;
  text +=
      "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
  text +=
      "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
      "vertexColor)\n"
      "{\n";
  text += pointBody;
  text +=
      "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
      "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
      "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
      "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, "
      "1.0);\n}\n";
}

void AppendTexCoordCode(std::string& text, const FFProgramKey& key, int unit) {
  const std::string n = Unit(unit);
  const std::string matrix = TextureMatrixName(unit);
  if (key.IsCube(unit)) {
    Append(text, {"    v_texCoord", n, " = vec3(", matrix, " * _glesMultiTexCoord", n, ");\n"});
    if (key.texGen[unit] == 4)
      Append(text, {"{\n    vec3 n = v_texCoord", n, ".xyz;\n    v_texCoord", n,
                    " = reflect(eyePosition.xyz * eyePosition.w, n);\n}\n"});
  } else if (key.texGen[unit] == 1) {
    Append(text, {"{\n    vec3 n = vec3(", std::string(kInvTransMV), " * _glesMultiTexCoord", n, ");\n"});
    text += "    vec3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + vec3(0,0,1);\n";
    text += "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n";
    text += "    vec2 texCoord = refl.xy * m + vec2(0.5, 0.5);\n";
    Append(text, {"    v_texCoord", n, " = vec2(", matrix, " * vec4(texCoord, 0,0));\n}\n"});
  } else if (key.texGen[unit] == 2) {
    Append(text, {"    v_texGenObjCoord", n, " = (", matrix, " * _glesMultiTexCoord", n, ").xyzw;\n"});
  } else if (key.NeedsMatrix(unit)) {
    Append(text, {"    vec4 tmpTexCoord", n, " = (", matrix, " * _glesMultiTexCoord", n, ").xyzw;\n"});
    if (key.IsProjected(unit))
      Append(text, {"    v_texCoord", n, " = tmpTexCoord", n, ".xy / tmpTexCoord", n, ".w;\n"});
    else
      Append(text, {"    v_texCoord", n, " = tmpTexCoord", n, ".xy;\n"});
  } else {
    Append(text, {"    v_texCoord", n, " = _glesMultiTexCoord", n, ".xy;\n"});
  }
}

void AppendFogCode(std::string& text, int fogMode) {
  const char* fogVar = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
  if (fogMode == 3) {
    text +=
        "    float _patchFog = _glesFogParams.x * gl_Position.z;\n    _patchFog = _patchFog * _patchFog;\n";
    text += fogVar;
  } else if (fogMode == 2) {
    text += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
    text += fogVar;
  } else {
    text +=
        "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
        "_glesFogVar.a = 1.0;\n";
  }
  text += "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
}

void AppendLightingCode(std::string& text, const FFProgramKey& key) {
  const bool ambientDiffuse = (key.flags & FFProgramKey::kColorMaterialAmbientDiffuse) != 0;
  const char* emission =
      (key.flags & FFProgramKey::kColorMaterialEmission) != 0 ? "vertexColor" : "_glesFrontMaterial.emission";
  const char* ambient = ambientDiffuse ? "vertexColor" : "_glesFrontMaterial.ambient";
  const char* diffuse = ambientDiffuse ? "vertexColor" : "_glesFrontMaterial.diffuse";
  Append(text,
         {"    vec3 color        = ", emission, ".rgb + ", ambient, ".rgb * _glesLightModel.ambient.rgb;\n"});
  if (key.lightCount > 0) {
    text += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
    for (int light = 0; light < std::min<int>(key.lightCount, 4); ++light) {
      const std::string j = Unit(light);
      Append(text, {"    LightSourceParameters light", j, ";\n"});
      Append(text, {"    light", j, ".diffuse = orvex_LightColor", j, ";\n"});
      Append(text, {"    light", j, ".position = orvex_LightPosition", j, ";\n"});
      Append(text, {"    light", j, ".spotDirection = orvex_SpotDirection", j, ".xyz;\n"});
      Append(text, {"    light", j, ".atten = orvex_LightAtten", j, ";\n"});
      const uint32_t type = (key.lightTypes >> (4 * light)) & 15;
      if (type == 0)
        Append(text, {"    color += computeSpotLight(light", j, ", eyePosition, eyeNormal, vertexColor);\n"});
      else if (type == 1)
        Append(text, {"    color += computeDirLight(light", j, ", eyeNormal, vertexColor);\n"});
      else
        Append(text,
               {"    color += computePointLight(light", j, ", eyePosition, eyeNormal, vertexColor);\n"});
    }
  }
  Append(text, {"    float alpha = ", diffuse, ".a;\n    v_color = vec4(color, alpha);\n"});
}

bool AlphaTestActive(const FFProgramKey& key) {
  return key.alphaFunc != 0 && key.alphaFunc != 8;
}

// The fields each cache compares before the per-unit fields, as tuples in comparison order.
auto ProgramFields(const FFProgramKey& k) {
  return std::tie(k.lightTypes, k.texMatrixBits, k.cubeBits, k.unitCount, k.lightCount, k.fogMode,
                  k.alphaFunc, k.flags);
}
auto VertexFields(const FFProgramKey& k) {
  return std::tie(k.lightTypes, k.texMatrixBits, k.cubeBits, k.unitCount, k.lightCount, k.fogMode, k.flags);
}
auto FragmentFields(const FFProgramKey& k) {
  return std::tie(k.cubeBits, k.unitCount, k.fogMode, k.alphaFunc);
}

// The per-unit fields for the first unitCount units (both keys have the same count when reached).
bool UnitsLess(const FFProgramKey& a, const FFProgramKey& b) {
  for (int unit = 0; unit < a.unitCount && unit < FFProgramKey::kMaxUnits; ++unit) {
    const auto left = std::tie(a.texGen[unit], a.colorCombiner[unit], a.alphaCombiner[unit]);
    const auto right = std::tie(b.texGen[unit], b.colorCombiner[unit], b.alphaCombiner[unit]);
    if (left != right) return left < right;
  }
  return false;
}

template <class Fields>
bool KeyLess(const FFProgramKey& a, const FFProgramKey& b, Fields fields) {
  const auto left = fields(a), right = fields(b);
  if (left != right) return left < right;
  return UnitsLess(a, b);
}

struct AttributeLocation {
  const char* name;
  int location;
};
constexpr AttributeLocation kFFAttributes[] = {
    {"_glesVertex", 0},         {"_glesColor", 1},          {"_glesNormal", 2},
    {"_glesMultiTexCoord0", 3}, {"_glesMultiTexCoord1", 4}, {"_glesMultiTexCoord2", 5},
    {"_glesMultiTexCoord3", 6}, {"_glesMultiTexCoord4", 7}, {"_glesMultiTexCoord5", 8},
    {"_glesMultiTexCoord6", 9}, {"_glesMultiTexCoord7", 10}};

GLuint CreateCompiledShader(GLenum kind, const std::string& text) {
  const GLuint shader = gGL.CreateShader(kind);
  // A shader that fails to compile stays cached: the same state fails the same way without recompiling.
  CompileShader(shader, kind == GL_VERTEX_SHADER ? kGLSLVertex : kGLSLFragment, text);
  return shader;
}

}  // namespace

void FFTextureUnit::Init() {
  for (int i = 0; i < 16; ++i)
    matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
  for (float& component : envColor)
    component = -1.0f;
  bias = 1000000.0f;
  textureName = -1;
  colorCombiner = 0xFFFFFFFFu;
  alphaCombiner = 0xFFFFFFFFu;
  dimension = 0;
  texGen = -1;
  identityMatrix = 1;
  projected = 0;
  texGenNeedsPosition = 0;
  texGenNeedsNormal = 0;
}

void FFTextureUnit::SetTexGen(int mode) {
  texGen = mode;
  texGenNeedsPosition = mode == 2 || mode == 3;
  texGenNeedsNormal = mode == 1 || mode == 4 || mode == 5;
}

void BuildFixedFunctionKey(const FFStateRecord& state, const FFTextureUnit* units, int fogMode,
                           bool hasAlphaTestExtension, FFProgramKey& key) {
  std::memset(&key, 0xFF, sizeof(key));
  for (int32_t& mode : key.texGen)
    mode = 0;
  key.texMatrixBits = 0;
  key.cubeBits = 0;

  key.flags = state.lightingEnabled != 0 ? FFProgramKey::kLighting : 0;
  if (state.lightingEnabled != 0) {
    key.lightCount = static_cast<uint8_t>(state.lightCount);
    bool allDirectional = true;
    for (int light = 0; light < state.lightCount && light < 8; ++light) {
      key.lightTypes &= ~(15u << (4 * light));
      key.lightTypes |= (static_cast<uint32_t>(state.lightType[light]) & 15u) << (4 * light);
      allDirectional = allDirectional && state.lightType[light] == 1;
    }
    if (allDirectional) key.flags |= FFProgramKey::kAllLightsDirectional;
    if (state.specularEnabled != 0) key.flags |= FFProgramKey::kSpecular;
    if (state.colorMaterial == 1) {
      key.flags |= FFProgramKey::kColorMaterialEmission;
    } else if (state.colorMaterial == 2) {
      key.flags |= FFProgramKey::kColorMaterialAmbientDiffuse;
    } else if (state.colorMaterial != 0) {
      ErrorString("Unsupported color material mode");
    }
  } else {
    key.lightCount = 0;
  }
  if (state.hasVertexColor == 0) key.flags |= FFProgramKey::kNoVertexColor;

  key.unitCount = static_cast<uint8_t>(std::clamp(state.textureUnitCount, 0, FFProgramKey::kMaxUnits));
  for (int unit = 0; unit < key.unitCount; ++unit) {
    const FFTextureUnit& source = units[unit];
    if (source.dimension == 4) key.cubeBits |= static_cast<uint8_t>(1u << unit);
    key.colorCombiner[unit] = source.colorCombiner;
    key.alphaCombiner[unit] = source.alphaCombiner;
    key.texGen[unit] = source.texGen;
    if (source.identityMatrix == 0 || source.texGen > 0) key.texMatrixBits |= 1u << (2 * unit);
    if (source.projected != 0) key.texMatrixBits |= 1u << (2 * unit + 1);
  }
  key.fogMode = static_cast<int8_t>(fogMode < 0 ? 0 : fogMode);
  const int alpha = state.alphaFunc;
  key.alphaFunc =
      static_cast<int8_t>(hasAlphaTestExtension || alpha == 255 || alpha == 0 || alpha == 8 ? 0 : alpha);
  if (state.primitiveType == 5) key.flags |= FFProgramKey::kPoints;
}

bool FFProgramKeyLess::operator()(const FFProgramKey& a, const FFProgramKey& b) const {
  return KeyLess(a, b, ProgramFields);
}

bool FFVertexKeyLess::operator()(const FFProgramKey& a, const FFProgramKey& b) const {
  return KeyLess(a, b, VertexFields);
}

bool FFFragmentKeyLess::operator()(const FFProgramKey& a, const FFProgramKey& b) const {
  return KeyLess(a, b, FragmentFields);
}

std::string GenerateFFVertexShader(const FFProgramKey& key, int version) {
  const bool es3 = version >= 300;
  const bool blocks = GetDeviceCaps().useUniformBlocks;
  const std::string attribute = es3 ? "in " : "attribute ";
  const std::string varying = es3 ? "out " : "varying ";
  const std::string prefix = blocks ? " " : "uniform ";
  const bool lighting = (key.flags & FFProgramKey::kLighting) != 0;
  bool needEyePosition =
      lighting && key.lightCount > 0 && (key.flags & FFProgramKey::kAllLightsDirectional) == 0;
  bool needNormalMatrix = false;
  for (int unit = 0; unit < key.unitCount; ++unit) {
    needEyePosition = needEyePosition || key.texGen[unit] == 1 || key.texGen[unit] == 4;
    needNormalMatrix = needNormalMatrix || key.texGen[unit] == 1;
  }

  std::string text;
  if (es3) text += "#version " + std::to_string(version) + " es\n";
  if (blocks) text += "uniform _ffTransform {\n";
  Append(text, {"    ", prefix, "highp mat4 ", kMVP, ";\n"});
  if (needEyePosition) text += "    " + prefix + "highp mat4 " + kMV + ";\n";
  if (needNormalMatrix) text += "    " + prefix + "highp mat4 " + kInvTransMV + ";\n";
  if (blocks) text += "};\n";
  Append(text, {attribute, "highp vec4 _glesVertex;\n", attribute, "mediump vec3 _glesNormal;\n"});
  const bool noVertexColor = (key.flags & FFProgramKey::kNoVertexColor) != 0;
  if (noVertexColor)
    text += "uniform lowp vec4 _glesFFColor;\n";
  else
    Append(text, {attribute, "lowp vec4 _glesColor;\n"});
  Append(text, {varying, "lowp vec4 v_color;\n"});
  if (key.fogMode > 0)
    Append(text, {"uniform highp vec4 _glesFogParams;\nuniform lowp vec4 _glesFogColor;\n", varying,
                  "lowp vec4 _glesFogColorPreMul;\n", varying, "lowp vec4 _glesFogVar;\n"});
  bool anyMatrix = false;
  for (int unit = 0; unit < key.unitCount; ++unit) {
    const std::string n = Unit(unit);
    Append(text,
           {attribute, key.NeedsMatrix(unit) ? "highp" : "mediump", " vec4 _glesMultiTexCoord", n, ";\n"});
    if (key.IsCube(unit))
      Append(text, {varying, "highp vec3 v_texCoord", n, ";\n"});
    else if (key.texGen[unit] == 2)
      Append(text, {varying, "highp vec4 v_texGenObjCoord", n, ";\n"});
    else
      Append(text, {varying, "mediump vec2 v_texCoord", n, ";\n"});
    anyMatrix = anyMatrix || key.NeedsMatrix(unit) || key.IsCube(unit);
  }
  if (anyMatrix) {
    if (blocks) text += "uniform _ffUVTransform {\n";
    for (int unit = 0; unit < key.unitCount; ++unit)
      if (key.NeedsMatrix(unit) || key.IsCube(unit))
        Append(text, {prefix, "highp mat4 ", TextureMatrixName(unit), ";\n"});
    if (blocks) text += "};\n";
  }
  if (lighting) AppendLightingDeclarations(text, key);
  Append(text, {"\nvoid main()\n{\n    gl_Position = ", std::string(kMVP), " * _glesVertex;\n"});
  if ((key.flags & FFProgramKey::kPoints) != 0) text += "    gl_PointSize = 1.0;\n";
  text += noVertexColor ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
  if (needEyePosition) text += "    highp vec4 eyePosition  = " + std::string(kMV) + " * _glesVertex;\n";
  for (int unit = 0; unit < key.unitCount; ++unit)
    AppendTexCoordCode(text, key, unit);
  if (key.fogMode > 0) AppendFogCode(text, key.fogMode);
  if (lighting)
    AppendLightingCode(text, key);
  else
    text += "    v_color = vertexColor;\n";
  text += "}\n";
  return text;
}

std::string GenerateFFFragmentShader(const FFProgramKey& key, int version) {
  const bool es3 = version >= 300;
  const std::string varying = es3 ? "in " : "varying ";
  const std::string fragColor = es3 ? "_glesFragColor" : "gl_FragColor";
  std::string text;
  if (es3) text += "#version " + std::to_string(version) + " es\n";
  Append(text, {varying, "lowp vec4 v_color;\n"});
  if (AlphaTestActive(key)) text += "uniform lowp float _glesAlphaTestReference;\n";
  if (key.fogMode > 0)
    Append(text, {varying, "lowp vec4 _glesFogColorPreMul;\n", varying, "lowp vec4 _glesFogVar;\n"});
  for (int unit = 0; unit < key.unitCount; ++unit) {
    const std::string n = Unit(unit);
    if (key.IsCube(unit)) {
      Append(text, {varying, "highp vec3 v_texCoord", n, ";\nuniform samplerCube u_sampler", n, ";\n"});
    } else {
      Append(text,
             {varying, (key.texGen[unit] == 2 ? "highp vec4 v_texGenObjCoord" : "mediump vec2 v_texCoord"), n,
              ";\nuniform sampler2D u_sampler", n, ";\n"});
    }
    Append(text, {"uniform lowp vec4 _glesTextureEnvColor", n, ";\n"});
  }
  if (es3) text += "out lowp vec4 _glesFragColor;\n";
  text += "\nvoid main()\n{\n    lowp vec4 color = v_color;\n";
  for (int unit = 0; unit < key.unitCount; ++unit)
    if (!key.IsCube(unit) && key.texGen[unit] == 2)
      Append(text, {"\thighp vec2 v_texCoord", Unit(unit), " = v_texGenObjCoord", Unit(unit),
                    ".xy / v_texGenObjCoord", Unit(unit), ".w;\n"});
  for (int unit = 0; unit < key.unitCount; ++unit) {
    const std::string n = Unit(unit);
    const std::string sampler = es3 ? "texture" : key.IsCube(unit) ? "textureCube" : "texture2D";
    Append(text, {"    {\n        /* Combiner ", n, " */\n"});
    Append(text, {"        lowp vec4 texture = ", sampler, "(u_sampler", n, ", v_texCoord", n, ");\n"});
    Append(text, {"        lowp vec4 prev = ", (unit > 0 ? "color" : "v_color"), ";\n"});
    if (key.colorCombiner[unit] == key.alphaCombiner[unit]) {
      EmitCombiner(text, unit, key.colorCombiner[unit], 0);
    } else {
      EmitCombiner(text, unit, key.colorCombiner[unit], 1);
      EmitCombiner(text, unit, key.alphaCombiner[unit], 2);
    }
    text += "    }\n";
  }
  Append(text, {"    ", fragColor,
                key.fogMode > 0 ? " = color * _glesFogVar + _glesFogColorPreMul;\n" : " = color;\n"});
  if (AlphaTestActive(key)) {
    static constexpr const char* kPassing[9] = {"", "", ">=", "!=", ">", "<=", "==", "<", ""};
    if (key.alphaFunc != 1)
      Append(text, {"    if (color.a ", kPassing[key.alphaFunc], "_glesAlphaTestReference)\n"});
    text += "        discard;\n";
  }
  text += "}\n";
  return text;
}

void EmitCombiner(std::string& out, int unit, uint32_t combiner, int channel) {
  static constexpr const char* kTypes[3] = {"vec4", "vec3", "float"};
  static constexpr const char* kTargets[3] = {"", ".rgb", ".a"};
  const DecodedCombiner c = DecodeCombiner(combiner);
  const bool dot3 = c.operation == 6 || c.operation == 7;
  if (dot3 && channel == 2) return;
  if (dot3 && channel == 1) channel = 0;
  const std::string type = kTypes[channel];
  const std::string a = Source(unit, channel, c.operandA, c.sourceA);
  const std::string b = Source(unit, channel, c.operandB, c.sourceB);
  const std::string dot = "(4.0 * dot(" + Source(unit, 1, c.operandA, c.sourceA) + " - vec3(0.5), " +
                          Source(unit, 1, c.operandB, c.sourceB) + " - vec3(0.5)))";
  std::string expression;
  switch (c.operation) {
    case 0:
      expression = a;
      break;
    case 1:
      expression = a + " * " + b;
      break;
    case 2:
      expression = "(" + a + " + " + b + ")";
      break;
    case 3:
      expression = "(" + a + " + " + b + " - " + type + "(0.5)" + ")";
      break;
    case 4:
      expression = "(" + a + " - " + b + ")";
      break;
    case 5:
      expression = "mix(" + b + ", " + a + ", " + Source(unit, 2, c.operandC, c.sourceC) + ")";
      break;
    case 6:
      expression = "vec4(vec3" + dot + ", " + Source(unit, 2, c.operandA, c.sourceA) + ")";
      break;
    case 7:
      expression = type + dot;
      break;
    case 8:
      expression = "(" + a + " * " + Source(unit, channel, c.operandC, c.sourceC) + " + " + b + ")";
      break;
    case 9:
      expression = "(" + a + " * " + Source(unit, channel, c.operandC, c.sourceC) + " - " + b + ")";
      break;
    default:
      PrintfConsole("Error: Unsupported combiner operation %d\n", c.operation);
      expression = type + "(1.0)";
      break;
  }
  out += "        color" + std::string(kTargets[channel]) + " = " + expression;
  if (c.scale != 1) out += " * float(" + std::to_string(c.scale) + ".0)";
  out += ";\n";
}

void EmitCombinerSource(std::string& out, int unit, int channel, int operand, int source) {
  static constexpr const char* kColorSwizzles[3] = {".rgba", ".rgb", ".a"};
  static constexpr const char* kAlphaSwizzles[3] = {".aaaa", ".aaa", ".a"};
  out += "(";
  if (operand == 2 || operand == 3) out += "vec4(1.0) - ";
  switch (source) {
    case 0:
      out += "prev";
      break;
    case 1:
      out += "texture";
      break;
    case 2:
      out += "_glesTextureEnvColor" + Unit(unit);
      break;
    case 3:
      out += "v_color";
      break;
    default:
      PrintfConsole("Error: Unsupported combiner source %d\n", source);
      out += "vec4(1.0)";
      break;
  }
  out += ")";
  if (operand >= 0 && operand <= 3)
    out += (operand == 1 || operand == 3) ? kAlphaSwizzles[channel] : kColorSwizzles[channel];
}

std::unique_ptr<FFProgram> FFProgram::Create(GLuint vertexShader, GLuint fragmentShader) {
  std::unique_ptr<FFProgram> program(new FFProgram());
  program->m_VertexShader = vertexShader;
  program->m_FragmentShader = fragmentShader;
  program->m_Program = gGL.CreateProgram();
  const int maxAttributes = GetDeviceCaps().maxVertexAttribs;
  for (const AttributeLocation& attribute : kFFAttributes)
    if (attribute.location < maxAttributes)
      gGL.BindAttribLocation(program->m_Program, static_cast<GLuint>(attribute.location), attribute.name);
  gGL.AttachShader(program->m_Program, vertexShader);
  gGL.AttachShader(program->m_Program, fragmentShader);
  gGL.LinkProgram(program->m_Program);
  GLint linked = GL_FALSE;
  gGL.GetProgramiv(program->m_Program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    LogGLSLError(program->m_Program, kGLSLProgram, nullptr);
    gGL.DeleteProgram(program->m_Program);
    program->m_Program = 0;
    return program;
  }
  UseProgram(program->m_Program);
  EnumerateUniforms(program->m_Program, program->m_Params, false);
  for (int unit = 0; unit < FFProgramKey::kMaxUnits; ++unit) {
    const GLint location = gGL.GetUniformLocation(program->m_Program, ("u_sampler" + Unit(unit)).c_str());
    if (location != -1) gGL.Uniform1i(location, unit);
  }
  for (const GpuParamTable::UniformBlock& block : program->m_Params.GetUniformBlocks())
    GetRealGfxDevice().SetConstantBufferInfo(block.nameId, block.size);
  program->m_Params.Prepare();
  program->m_Uniforms.Allocate(GetHighestUniformLocation(program->m_Params) + 1);
  return program;
}

void FFProgram::Destroy() {
  if (m_Program == 0) return;
  if (GetCurrentProgram() == m_Program) InvalidateCurrentProgram();
  gGL.DeleteProgram(m_Program);
  m_Program = 0;
}

void FFProgram::Apply(const BuiltinShaderParamValues& builtins, UniformBufferSet* uniformBuffers) {
  UseProgram(m_Program);
  if (uniformBuffers != nullptr && GetDeviceCaps().useUniformBlocks) uniformBuffers->ResetBindings();
  ApplyProgramParameters(m_Uniforms, m_Params, builtins, nullptr);
}

FFProgram& FFProgramCaches::FindOrCreate(const FFProgramKey& key, int version) {
  if (const auto found = programs.find(key); found != programs.end()) return *found->second;
  auto vertex = vertexShaders.find(key);
  if (vertex == vertexShaders.end())
    vertex = vertexShaders
                 .emplace(key, CreateCompiledShader(GL_VERTEX_SHADER, GenerateFFVertexShader(key, version)))
                 .first;
  auto fragment = fragmentShaders.find(key);
  if (fragment == fragmentShaders.end())
    fragment =
        fragmentShaders
            .emplace(key, CreateCompiledShader(GL_FRAGMENT_SHADER, GenerateFFFragmentShader(key, version)))
            .first;
  return *programs.emplace(key, FFProgram::Create(vertex->second, fragment->second)).first->second;
}

void FFProgramCaches::Clear() {
  for (const auto& [key, shader] : vertexShaders)
    gGL.DeleteShader(shader);
  for (const auto& [key, shader] : fragmentShaders)
    gGL.DeleteShader(shader);
  for (const auto& [key, program] : programs)
    program->Destroy();
  programs.clear();
  vertexShaders.clear();
  fragmentShaders.clear();
}
