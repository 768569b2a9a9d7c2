#include "Runtime/GfxDevice/OpenGLESCommon/GLSLPrograms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Shaders/GLSLUtilities.h"
#include "Runtime/Core/Utilities/ApplicationFolders.h"
#include "Runtime/Core/Utilities/Hash.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKit/SubProgram.h"

namespace {

constexpr int kUniformEntryBytes = 16;
constexpr int kMaxArraySize = 99;
constexpr GLsizei kMaxUniformName = 1024;
constexpr GLsizei kMaxAttributeName = 256;
constexpr GLsizei kMaxInfoLog = 4096;

GLuint g_CurrentProgram = 0;
std::string g_ShaderCacheFolder;

struct AttributeBinding {
  const char* name;
  int location;  // -1: no location
  int input;
  const char* channel;
};

constexpr AttributeBinding kAttributes[] = {{"_glesVertex", 0, 1, "Vertex"},
                                            {"_glesColor", 1, 2, "Color"},
                                            {"_glesNormal", 2, 3, "Normal"},
                                            {"_gles_unused__", -1, 4, nullptr},
                                            {"_glesMultiTexCoord0", 3, 5, "TexCoord"},
                                            {"_glesMultiTexCoord1", 4, 6, "TexCoord1"},
                                            {"_glesMultiTexCoord2", 5, 7, "TexCoord2"},
                                            {"_glesMultiTexCoord3", 6, 8, "TexCoord3"},
                                            {"_glesMultiTexCoord4", 7, 9, "TexCoord4"},
                                            {"_glesMultiTexCoord5", 8, 10, "TexCoord5"},
                                            {"_glesMultiTexCoord6", 9, 11, "TexCoord6"},
                                            {"_glesMultiTexCoord7", 10, 12, "TexCoord7"}};

// Uniforms the generated and hand-written programs declare under their OpenGL names, recorded under the
// engine's built-in names.
const char* EngineNameOf(const std::string& name) {
  static const struct {
    const char* glName;
    const char* engineName;
  } kNames[] = {{"_glesLightSource[0].diffuse", "orvex_LightColor0"},
                {"_glesLightSource[1].diffuse", "orvex_LightColor1"},
                {"_glesLightSource[2].diffuse", "orvex_LightColor2"},
                {"_glesLightSource[3].diffuse", "orvex_LightColor3"},
                {"_glesLightSource[0].position", "orvex_LightPosition0"},
                {"_glesLightSource[1].position", "orvex_LightPosition1"},
                {"_glesLightSource[2].position", "orvex_LightPosition2"},
                {"_glesLightSource[3].position", "orvex_LightPosition3"},
                {"_glesLightSource[0].spotDirection", "orvex_SpotDirection0"},
                {"_glesLightSource[1].spotDirection", "orvex_SpotDirection1"},
                {"_glesLightSource[2].spotDirection", "orvex_SpotDirection2"},
                {"_glesLightSource[3].spotDirection", "orvex_SpotDirection3"},
                {"_glesLightSource[0].atten", "orvex_LightAtten0"},
                {"_glesLightSource[1].atten", "orvex_LightAtten1"},
                {"_glesLightSource[2].atten", "orvex_LightAtten2"},
                {"_glesLightSource[3].atten", "orvex_LightAtten3"},
                {"_glesLightModel.ambient", "glstate_lightmodel_ambient"}};
  for (const auto& entry : kNames)
    if (name == entry.glName) return entry.engineName;
  return nullptr;
}

struct UniformType {
  GLenum glType;
  int baseType;  // GpuParamTable::BaseType; -1 matrix, -2 sampler
  int columns;   // rows for matrices; dimension for samplers
};

constexpr UniformType kUniformTypes[] = {{GL_FLOAT, 0, 1},
                                         {GL_FLOAT_VEC2, 0, 2},
                                         {GL_FLOAT_VEC3, 0, 3},
                                         {GL_FLOAT_VEC4, 0, 4},
                                         {GL_INT, 1, 1},
                                         {GL_INT_VEC2, 1, 2},
                                         {GL_INT_VEC3, 1, 3},
                                         {GL_INT_VEC4, 1, 4},
                                         {GL_BOOL, 2, 1},
                                         {GL_BOOL_VEC2, 2, 2},
                                         {GL_BOOL_VEC3, 2, 3},
                                         {GL_BOOL_VEC4, 2, 4},
                                         {GL_FLOAT_MAT3, -1, 3},
                                         {GL_FLOAT_MAT4, -1, 4},
                                         {GL_SAMPLER_2D, -2, 2},
                                         {GL_SAMPLER_2D_SHADOW, -2, 2},
                                         {GL_SAMPLER_3D, -2, 3},
                                         {GL_SAMPLER_CUBE, -2, 4},
                                         {GL_SAMPLER_CUBE_SHADOW, -2, 4}};

const UniformType* FindUniformType(GLenum type) {
  for (const UniformType& entry : kUniformTypes)
    if (entry.glType == type) return &entry;
  return nullptr;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// One uniform (or one array element) as the table records it.
void RecordUniform(GpuParamTable& params, const UniformType& type, const std::string& name, int location,
                   int blockIndex, bool registerSamplers) {
  if (type.baseType >= 0) {
    params.AddVectorParam(location, type.baseType, type.columns, name.c_str(), blockIndex, nullptr);
  } else if (type.baseType == -1) {
    params.AddMatrixParam(location, GpuParamTable::kFloat, name.c_str(), type.columns, type.columns,
                          blockIndex, nullptr);
  } else if (registerSamplers) {
    const int unit = static_cast<int>(params.GetTextureParams().size());
    gGL.Uniform1i(location, unit);
    params.AddTextureParam(unit, -1, name.c_str(), type.columns, nullptr);
  }
}

void EnumerateUniformBlocks(GLuint program, GpuParamTable& params) {
  params.ClearUniformBlocks();
  if (gGL.GetActiveUniformBlockiv == nullptr) return;
  GLint blocks = 0;
  gGL.GetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
  for (GLint block = 0; block < blocks; ++block) {
    char name[kMaxUniformName] = {};
    gGL.GetActiveUniformBlockName(program, static_cast<GLuint>(block), kMaxUniformName, nullptr, name);
    GLint size = 0;
    gGL.GetActiveUniformBlockiv(program, static_cast<GLuint>(block), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    params.AddUniformBlock(name, size, block);
    gGL.UniformBlockBinding(program, static_cast<GLuint>(block), static_cast<GLuint>(block));
  }
}

void UploadFromStream(UniformCache& cache, const GpuParamTable::ValueParameter& parameter,
                      const uint8_t* value) {
  if (parameter.rows == 1) {
    float components[4];
    std::memcpy(components, value, sizeof(components));
    SetUniform(cache, parameter.type != GpuParamTable::kFloat, parameter.location, parameter.columns,
               components);
    return;
  }
  float matrix[16];
  std::memcpy(matrix, value + sizeof(uint32_t), sizeof(matrix));
  if (parameter.rows == 3) {
    const float cut[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                          matrix[6], matrix[8], matrix[9], matrix[10]};
    gGL.UniformMatrix3fv(parameter.location, 1, GL_FALSE, cut);
  } else {
    gGL.UniformMatrix4fv(parameter.location, 1, GL_FALSE, matrix);
  }
}

void UploadFromBuiltins(UniformCache& cache, const GpuParamTable::ValueParameter& parameter,
                        const BuiltinShaderParamValues& builtins) {
  const int number = FastPropertyName::NumberOf(parameter.nameId);
  if (FastPropertyName::IsKind(parameter.nameId, FastPropertyName::kBuiltinVector) && parameter.rows == 1) {
    SetUniform(cache, parameter.type != GpuParamTable::kFloat, parameter.location, parameter.columns,
               &builtins.GetVectorParam(number).x);
  } else if (FastPropertyName::IsKind(parameter.nameId, FastPropertyName::kBuiltinMatrix) &&
             parameter.rows == 4) {
    gGL.UniformMatrix4fv(parameter.location, 1, GL_FALSE, builtins.GetMatrixParam(number).m_Data);
  }
}

}  // namespace

void UniformCache::Allocate(int locationCount) {
  Free();
  if (locationCount <= 0) return;
  m_Entries = static_cast<uint8_t*>(
      ORVEX_MALLOC(kMemGfxDevice, static_cast<size_t>(locationCount) * kUniformEntryBytes));
  if (m_Entries == nullptr) return;
  std::memset(m_Entries, 0xFF, static_cast<size_t>(locationCount) * kUniformEntryBytes);
  m_Count = locationCount;
}

void UniformCache::Free() {
  ORVEX_FREE(kMemGfxDevice, m_Entries);
  m_Entries = nullptr;
  m_Count = 0;
}

uint8_t* UniformCache::Entry(int location) const {
  return location >= 0 && location < m_Count ? m_Entries + static_cast<size_t>(location) * kUniformEntryBytes
                                             : nullptr;
}

int SaturatingFloatToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

void SetUniform(UniformCache& cache, bool isInteger, int location, int components, const float* value) {
  if (location < 0 || components < 1 || components > 4) return;
  if (uint8_t* entry = cache.Entry(location)) {
    const size_t bytes = components == 1 ? sizeof(float) : sizeof(float) * static_cast<size_t>(components);
    if (std::memcmp(entry, value, bytes) == 0) return;
    std::memcpy(entry, value, bytes);
  }
  if (isInteger) {
    GLint integers[4];
    for (int i = 0; i < components; ++i)
      integers[i] = SaturatingFloatToInt(value[i]);
    const PFNGLUNIFORM1IVPROC forms[] = {gGL.Uniform1iv, gGL.Uniform2iv, gGL.Uniform3iv, gGL.Uniform4iv};
    forms[components - 1](location, 1, integers);
  } else {
    const PFNGLUNIFORM1FVPROC forms[] = {gGL.Uniform1fv, gGL.Uniform2fv, gGL.Uniform3fv, gGL.Uniform4fv};
    forms[components - 1](location, 1, value);
  }
}

void UseProgram(GLuint program) {
  if (program != g_CurrentProgram) {
    gGL.UseProgram(program);
    g_CurrentProgram = program;
  } else if (GetDeviceCaps().rebindSameProgram) {
    gGL.UseProgram(0);
    gGL.UseProgram(program);
  }
}

GLuint GetCurrentProgram() {
  return g_CurrentProgram;
}

void InvalidateCurrentProgram() {
  g_CurrentProgram = static_cast<GLuint>(-1);
}

bool CompileShader(GLuint shader, GLSLObjectKind kind, const std::string& text) {
  const GLchar* source = text.c_str();
  gGL.ShaderSource(shader, 1, &source, nullptr);
  gGL.CompileShader(shader);
  GLint compiled = GL_FALSE;
  gGL.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return true;
  LogGLSLError(shader, kind, source);
  return false;
}

void LogGLSLError(GLuint object, GLSLObjectKind kind, const char* source) {
  char log[kMaxInfoLog] = {};
  if (kind == kGLSLProgram)
    gGL.GetProgramInfoLog(object, kMaxInfoLog, nullptr, log);
  else
    gGL.GetShaderInfoLog(object, kMaxInfoLog, nullptr, log);
  if (log[0] == '\0') return;
  if (source != nullptr) {
    ErrorString(FormatString("-------- %s\n", ShaderKit::CurrentShaderName().c_str()));
    ErrorString(FormatString("-------- failed compiling %s:\n",
                             kind == kGLSLVertex ? "vertex program" : "fragment shader"));
    PrintLongTextToConsole(source);
  }
  ErrorString(FormatString("-------- GLSL error: %s\n\n", log));
}

std::string ExtractStageBlock(const char* define, const std::string& source, std::string& remaining) {
  remaining = source;
  const std::string opening = std::string("#ifdef ") + define;
  const size_t directive = source.find(opening);
  if (directive == std::string::npos) return std::string();
  const size_t blockStart = directive + opening.size();
  size_t scan = blockStart;
  for (int depth = 1;;) {
    const size_t endif = source.find("#endif", scan);
    const size_t nested = source.find("#if", scan);
    if (endif == std::string::npos) return std::string();
    if (nested != std::string::npos && nested < endif) {
      ++depth;
      scan = nested + 3;
      continue;
    }
    if (--depth > 0) {
      scan = endif + 6;
      continue;
    }
    // The directive and the character after it are dropped; a text ending in "#endif" has none.
    const size_t after = std::min(endif + 7, source.size());
    remaining = source.substr(0, directive) + source.substr(after);
    return source.substr(blockStart, endif - blockStart);
  }
}

bool BindProgramAttributes(const std::string& vertexText, VertexChannelBindings& bindings, GLuint program) {
  const int maxAttributes = GetDeviceCaps().maxVertexAttribs;
  for (const AttributeBinding& attribute : kAttributes) {
    if (attribute.location < 0 || vertexText.find(attribute.name) == std::string::npos) continue;
    if (attribute.location >= maxAttributes) {
      ErrorString("Shader uses too many vertex attributes for this platform");
      return false;
    }
    gGL.BindAttribLocation(program, static_cast<GLuint>(attribute.location), attribute.name);
    const int channel = GetShaderChannelFromName(attribute.channel);
    if (channel >= 0) bindings.Bind(channel, attribute.input);
  }
  const size_t firstTangent = vertexText.find("TANGENT");
  if (firstTangent != std::string::npos &&
      vertexText.find("TANGENT", firstTangent + 1) != std::string::npos) {
    constexpr int kFirstTangentInput = 7, kLastTangentInput = 11;
    for (int input = kFirstTangentInput; input <= kLastTangentInput; ++input) {
      if (bindings.IsTargetBound(input)) continue;
      bindings.Bind(kMeshChannelTangent, input);
      gGL.BindAttribLocation(program, static_cast<GLuint>(input - 2), "_glesTANGENT");
      break;
    }
  }
  return true;
}

void CopyAttributeBindings(GLuint to, GLuint from) {
  GLint count = 0;
  gGL.GetProgramiv(from, GL_ACTIVE_ATTRIBUTES, &count);
  for (GLint index = 0; index < count; ++index) {
    char name[kMaxAttributeName] = {};
    GLint size = 0;
    GLenum type = 0;
    gGL.GetActiveAttrib(from, static_cast<GLuint>(index), kMaxAttributeName, nullptr, &size, &type, name);
    const GLint location = gGL.GetAttribLocation(from, name);
    if (location >= 0) gGL.BindAttribLocation(to, static_cast<GLuint>(location), name);
  }
}

void EnumerateUniforms(GLuint program, GpuParamTable& params, bool registerSamplers) {
  if (GetDeviceCaps().useUniformBlocks) EnumerateUniformBlocks(program, params);
  GLint count = 0;
  gGL.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  bool reportedArraySize = false;
  for (GLint index = 0; index < count; ++index) {
    char rawName[kMaxUniformName] = {};
    GLint size = 0;
    GLenum glType = 0;
    GLsizei nameLength = 0;
    gGL.GetActiveUniform(program, static_cast<GLuint>(index), kMaxUniformName, &nameLength, &size, &glType,
                         rawName);
    std::string name = rawName;
    if (name == "_orvex_FogParams" || name == "_orvex_FogColor" || StartsWith(name, "gl_")) continue;
    if (const char* engineName = EngineNameOf(name)) name = engineName;
    const UniformType* type = FindUniformType(glType);
    if (type == nullptr) continue;

    int location = gGL.GetUniformLocation(program, rawName);
    int blockIndex = -1;
    if (location == -1) {
      // A uniform inside a block: its byte offset stands for the location.
      if (gGL.GetActiveUniformsiv == nullptr) continue;
      const GLuint uniformIndex = static_cast<GLuint>(index);
      gGL.GetActiveUniformsiv(program, 1, &uniformIndex, GL_UNIFORM_OFFSET, &location);
      gGL.GetActiveUniformsiv(program, 1, &uniformIndex, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
    }

    bool endsWithIndex = false;
    const bool isArray = IsUniformArray(name.c_str(), static_cast<int>(name.size()), size, &endsWithIndex);
    if (endsWithIndex) name.erase(name.size() - 3);
    if (!isArray) {
      RecordUniform(params, *type, name, location, blockIndex, registerSamplers);
      continue;
    }
    if (size > kMaxArraySize) {
      if (!reportedArraySize) ErrorString("GLSL: array sizes larger than 99 not supported");
      reportedArraySize = true;
      size = kMaxArraySize;
    }
    for (int element = 0; element < std::max(size, 1); ++element) {
      const std::string glElement = name + "[" + std::to_string(element) + "]";
      const int elementLocation =
          blockIndex >= 0 ? location : gGL.GetUniformLocation(program, glElement.c_str());
      RecordUniform(params, *type, name + std::to_string(element), elementLocation, blockIndex,
                    registerSamplers);
    }
  }
}

int GetHighestUniformLocation(const GpuParamTable& params) {
  int highest = -1;
  for (const GpuParamTable::ValueParameter& parameter : params.GetValueParams())
    highest = std::max(highest, parameter.location);
  const BuiltinShaderParamIndices& builtins = params.GetBuiltinParams();
  for (const BuiltinShaderParamIndices::VectorParam& vector : builtins.vectors)
    highest = std::max(highest, vector.location);
  return highest;
}

const uint8_t* ApplyProgramParameters(UniformCache& cache, const GpuParamTable& params,
                                      const BuiltinShaderParamValues& builtins, const uint8_t* valueStream) {
  for (const GpuParamTable::ValueParameter& parameter : params.GetValueParams()) {
    if (valueStream == nullptr) {
      UploadFromBuiltins(cache, parameter, builtins);
      continue;
    }
    UploadFromStream(cache, parameter, valueStream);
    valueStream += parameter.rows == 1 ? GpuParamTable::kVectorValueSize : GpuParamTable::kMatrixValueSize;
  }
  if (valueStream == nullptr) return nullptr;
  // Block members are uploaded through uniform buffers; their values are passed over here.
  for (const GpuParamTable::UniformBlock& block : params.GetUniformBlocks())
    for (const GpuParamTable::ValueParameter& member : block.members)
      valueStream += member.rows == 1 ? GpuParamTable::kVectorValueSize : GpuParamTable::kMatrixValueSize;
  return valueStream;
}

std::string AddFragmentPrecision(const std::string& fragmentText, bool highPrecision) {
  const size_t head = SkipLeadingDirectives(fragmentText, 0);
  return fragmentText.substr(0, head) +
         (highPrecision ? "precision highp float;\n" : "precision mediump float;\n") +
         fragmentText.substr(head);
}

bool InitShaderCacheFolder(const DeviceCaps& caps) {
  GLint formats = 0;
  gGL.GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
  if (caps.rendererString.find("Immersion") != std::string::npos || caps.isVivante ||
      gGL.GetProgramBinary == nullptr || gGL.ProgramBinary == nullptr || formats <= 0)
    return false;
  const std::string cacheFolder = Application::GetTemporaryCachePath();
  if (cacheFolder.empty()) return false;
  g_ShaderCacheFolder = cacheFolder + "/OrvexShaderCache/";
  return CreateFolderWithParents(g_ShaderCacheFolder);
}

const std::string& GetShaderCacheFolder() {
  return g_ShaderCacheFolder;
}

void SetShaderCacheFolder(const std::string& folder) {
  g_ShaderCacheFolder = folder;
}

std::string GetProgramBinaryCachePath(const std::string& vertexText, const std::string& fragmentText) {
  const std::string text = vertexText + '\0' + fragmentText;
  const uint64_t first = MurmurHash64A(text.data(), text.size(), 0x9747B28Cu, 0);
  const uint64_t second = MurmurHash64A(text.data(), text.size(), 0x5BD1E995u, 0x2F6B1A37u);
  return g_ShaderCacheFolder + FormatString("%016llx%016llx", static_cast<unsigned long long>(first),
                                            static_cast<unsigned long long>(second));
}
