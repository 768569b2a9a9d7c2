#include "Runtime/GfxDevice/OpenGLES3/TransformFeedbackSkinning.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/Internal/GLES3Helpers.h"
#include "Runtime/GfxDevice/OpenGLES3/VBOGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLSLPrograms.h"

struct TransformFeedbackSkinningInfo::ProgramRecord {
  GLuint program = 0;
  GLuint vertexShader = 0;
  GLint bones = -1;
  GLint vertex = -1, normal = -1, tangent = -1, boneIndices = -1, boneWeights = -1;
};

namespace {

using ProgramRecord = TransformFeedbackSkinningInfo::ProgramRecord;

constexpr int kFloatsPerBone = 12;
constexpr int kInfoLogBytes = 512;

// Process-wide state of the skinning path; render thread only.
struct SkinningState {
  GLuint fragmentShader = 0;
  std::map<uint64_t, ProgramRecord> programs;
  // Jobs in program order, then by transform feedback object; an identical key is queued once.
  std::map<std::pair<GLuint, GLuint>, TransformFeedbackSkinningInfo*> pending;
  int pendingCount = 0;
  std::vector<float> scratch;
};

SkinningState& State() {
  static SkinningState state;
  return state;
}

float* Scratch(int floats) {
  std::vector<float>& scratch = State().scratch;
  if (scratch.size() < static_cast<size_t>(floats)) scratch.resize(static_cast<size_t>(floats));
  return scratch.data();
}

int UniformArrayLimit() {
  return (GetDeviceCaps().maxVertexUniformComponents / 4 - 10) / 3;
}

class UniformTFMethod final : public TFMethod {
 public:
  UniformTFMethod() : TFMethod(kUniformArray) {}
  float* Map(int floats) override {
    m_Rows.assign(static_cast<size_t>(floats), 0.0f);
    return m_Rows.data();
  }
  void Unmap() override {}
  void Bind(int location) override {
    gGL.Uniform4fv(location, static_cast<GLsizei>(m_Rows.size() / 4), m_Rows.data());
  }
  bool CanHandle(int boneCount) const override { return boneCount < UniformArrayLimit(); }

 private:
  std::vector<float> m_Rows;
};

class UniformBufferTFMethod final : public TFMethod {
 public:
  UniformBufferTFMethod() : TFMethod(kUniformBuffer) {}
  ~UniformBufferTFMethod() override {
    if (m_Buffer != nullptr) m_Buffer->Release();
  }
  float* Map(int floats) override {
    m_Bytes = static_cast<uint32_t>(floats) * 4;
    if (m_Buffer != nullptr) m_Buffer->Release();
    m_Buffer = GetBufferManagerGLES30().Acquire(m_Bytes, kBufferDynamicUniforms);
    if (GetDeviceCaps().mapPooledBuffers) {
      m_Mapped = true;
      return static_cast<float*>(m_Buffer->Map(0, m_Bytes, GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT));
    }
    m_Mapped = false;
    return Scratch(floats);
  }
  void Unmap() override {
    if (m_Mapped)
      m_Buffer->Unmap();
    else
      m_Buffer->Upload(0, m_Bytes, State().scratch.data());
    m_Buffer->MarkUpdated();
  }
  void Bind(int) override { gGL.BindBufferBase(GL_UNIFORM_BUFFER, 0, m_Buffer->GetName()); }
  void AfterDraw() override {
    m_Buffer->MarkUsed();
    m_Buffer->Release();
    m_Buffer = nullptr;
  }
  bool CanHandle(int boneCount) const override {
    return GetDeviceCaps().allowUniformBufferSkinning &&
           GetDeviceCaps().maxUniformBlockSize / 48 >= boneCount;
  }

 private:
  DataBufferGLES30* m_Buffer = nullptr;
  uint32_t m_Bytes = 0;
  bool m_Mapped = false;
};

class TextureTFMethod final : public TFMethod {
 public:
  TextureTFMethod() : TFMethod(kTexture) { gGL.GenTextures(3, m_Textures); }
  ~TextureTFMethod() override { gGL.DeleteTextures(3, m_Textures); }
  float* Map(int floats) override {
    m_Rows = floats / kFloatsPerBone;
    return Scratch(floats);
  }
  void Unmap() override {
    const GLuint texture = m_Textures[m_Current];
    gGL.BindTexture(GL_TEXTURE_2D, texture);
    const float* rows = State().scratch.data();
    if (m_Heights[m_Current] < m_Rows) {
      gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
      gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, m_Rows, 0, GL_RGBA, GL_FLOAT, rows);
    } else {
      gGL.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_Rows, GL_RGBA, GL_FLOAT, rows);
    }
    m_Heights[m_Current] = m_Rows;
  }
  void Bind(int) override {
    CurrentGLES3Device().SetActiveTextureUnit(0);
    gGL.BindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
  }
  void AfterDraw() override {
    gGL.BindTexture(GL_TEXTURE_2D, 0);
    m_Current = (m_Current + 1) % 3;
  }
  bool CanHandle(int boneCount) const override { return boneCount <= GetDeviceCaps().maxTextureSize; }

 private:
  GLuint m_Textures[3] = {0, 0, 0};
  int m_Current = 0;
  int m_Rows = 0;
  int m_Heights[3] = {0, 0, 0};
};

bool HasNormals(uint32_t mask) {
  return (mask & GPUSkinningInfo::kNormal) != 0;
}

bool HasTangents(uint32_t mask) {
  return (mask & GPUSkinningInfo::kTangent) != 0;
}

uint64_t ProgramKey(uint32_t mask, int bonesPerVertex, int kind, int boneCount) {
  return uint64_t{mask} + (uint64_t(bonesPerVertex) << 16) + (uint64_t(kind) << 19) +
         (uint64_t(boneCount) << 25);
}

void PrintInfoLog(const char* format, GLuint object, bool program) {
  char log[kInfoLogBytes] = {};
  if (program)
    gGL.GetProgramInfoLog(object, kInfoLogBytes, nullptr, log);
  else
    gGL.GetShaderInfoLog(object, kInfoLogBytes, nullptr, log);
  PrintfConsole(format, log);
}

GLuint CompileShader(GLenum kind, const std::string& source) {
  const GLuint shader = gGL.CreateShader(kind);
  const char* text = source.c_str();
  const auto length = static_cast<GLint>(source.size());
  gGL.ShaderSource(shader, 1, &text, &length);
  gGL.CompileShader(shader);
  return shader;
}

bool IsCompiled(GLuint shader) {
  GLint compiled = 0;
  gGL.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  return compiled != 0;
}

// The fragment stage every skinning program shares (rasterisation is off; it only completes the program).
GLuint SharedFragmentShader() {
  SkinningState& state = State();
  if (state.fragmentShader != 0) return state.fragmentShader;
  static const std::string kSource =
      "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, "
      "1.0, "
      "1.0); }\n";
  const GLuint shader = CompileShader(GL_FRAGMENT_SHADER, kSource);
  if (!IsCompiled(shader)) {
    PrintInfoLog("ERROR: Unable to compile Transform Feedback fragment shader!\n Error log:\n%s", shader,
                 false);
    gGL.DeleteShader(shader);
    return 0;
  }
  state.fragmentShader = shader;
  return shader;
}

// A linked program for the key, or an empty record (reported) when a stage fails.
ProgramRecord BuildProgram(uint32_t mask, int bonesPerVertex, TFMethod::Kind kind, int boneCount) {
  ProgramRecord record;
  const GLuint fragment = SharedFragmentShader();
  if (fragment == 0) return record;
  const GLuint program = gGL.CreateProgram();
  const GLuint vertex =
      CompileShader(GL_VERTEX_SHADER, GenerateTFSkinningVertexShader(mask, bonesPerVertex, kind, boneCount));
  if (!IsCompiled(vertex)) {
    PrintInfoLog("ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n%s", vertex,
                 false);
    gGL.DeleteShader(vertex);
    gGL.DeleteProgram(program);
    return record;
  }
  gGL.AttachShader(program, vertex);
  gGL.AttachShader(program, fragment);
  const char* outputs[3];
  GLsizei outputCount = 0;
  outputs[outputCount++] = "out_pos";
  if (HasNormals(mask)) outputs[outputCount++] = "out_normal";
  if (HasTangents(mask)) outputs[outputCount++] = "out_tangent";
  gGL.TransformFeedbackVaryings(program, outputCount, outputs, GL_INTERLEAVED_ATTRIBS);
  gGL.LinkProgram(program);
  GLint linked = 0;
  gGL.GetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == 0) {
    PrintInfoLog("ERROR: Unable to link Transform Feedback shader! Error: \n%s", program, true);
    gGL.DeleteProgram(program);
    gGL.DeleteShader(vertex);
    return record;
  }
  record.program = program;
  record.vertexShader = vertex;
  if (kind == TFMethod::kUniformBuffer) {
    record.bones = static_cast<GLint>(gGL.GetUniformBlockIndex(program, "MtxBlock"));
    gGL.UniformBlockBinding(program, static_cast<GLuint>(record.bones), 0);
  } else {
    record.bones = gGL.GetUniformLocation(program, "bones");
    if (kind == TFMethod::kTexture) {
      UseProgram(program);
      gGL.Uniform1i(record.bones, 0);
    }
  }
  record.vertex = gGL.GetAttribLocation(program, "in_vertex");
  record.normal = gGL.GetAttribLocation(program, "in_normal");
  record.tangent = gGL.GetAttribLocation(program, "in_tangent");
  record.boneIndices = gGL.GetAttribLocation(program, "in_boneIndices");
  record.boneWeights = gGL.GetAttribLocation(program, "in_boneWeights");
  gGL.GetError();
  return record;
}

void EnableAttribute(GLint location) {
  if (location >= 0) gGL.EnableVertexAttribArray(static_cast<GLuint>(location));
}

}  // namespace

TFMethod* CreateTFMethodFor(int paddedBoneCount) {
  const DeviceCaps& caps = GetDeviceCaps();
  if (paddedBoneCount < UniformArrayLimit()) return new UniformTFMethod();
  if (caps.allowUniformBufferSkinning && caps.maxUniformBlockSize / 48 >= paddedBoneCount)
    return new UniformBufferTFMethod();
  return new TextureTFMethod();
}

std::string GenerateTFSkinningVertexShader(uint32_t mask, int bonesPerVertex, TFMethod::Kind method,
                                           int boneCount) {
  const bool normals = HasNormals(mask), tangents = HasTangents(mask);
  std::string text =
      "#version 300 es\n\nconst int max_bone_count = " + std::to_string(boneCount) +
      ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp float "
      "half_texel = 0.5 * max_bone_count_inv; \nin vec3 in_vertex;\n";
  if (normals) text += "in vec3 in_normal;\n";
  if (tangents) text += "in vec4 in_tangent;\n";
  if (bonesPerVertex == 2)
    text += "in ivec2 in_boneIndices;\nin vec2  in_boneWeights;\n";
  else if (bonesPerVertex == 4)
    text += "in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n";
  else
    text += "in int in_boneIndices;\n";
  text += "out vec3 out_pos;\n";
  if (normals) text += "out vec3 out_normal;\n";
  if (tangents) text += "out vec4 out_tangent;\n";
  text += "\n";
  switch (method) {
    case TFMethod::kUniformBuffer:
      text += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
      text +=
          "#define GET_MATRIX(idx) mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], "
          "Matrices.bones[int(idx)*3 + 2]";
      break;
    case TFMethod::kTexture:
      // A vertex-stage sampler defaults to low precision, which drivers may honour by reading the float
      // bone rows at half precision: the bones are read at high precision.
      text += "uniform highp sampler2D bones;\n";
      text += "#define GET_MATRIX(idx) mat4(";
      for (const char* column : {"0.166", "0.5", "0.833"}) {
        text += std::string("textureLod(bones, vec2(") + column +
                ", (float(idx) * max_bone_count_inv) + half_texel), 0.0)";
        text += std::strcmp(column, "0.833") == 0 ? " " : ", ";
      }
      break;
    case TFMethod::kUniformArray:
      text += "uniform vec4 bones[max_bone_count*3];\n";
      text +=
          "#define GET_MATRIX(idx) mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
      break;
  }
  text += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
  if (bonesPerVertex == 1) {
    text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
  } else {
    text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
    text +=
        "\tif(in_boneWeights[1] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * "
        "in_boneWeights[1] ;\n ";
    if (bonesPerVertex == 4) {
      text +=
          "\tif(in_boneWeights[2] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * "
          "in_boneWeights[2] ;\n ";
      text +=
          "\tif(in_boneWeights[3] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * "
          "in_boneWeights[3] ;\n ";
    }
  }
  text += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
  if (normals) text += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
  if (tangents)
    text +=
        "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, "
        "in_tangent.w);\n";
  text += "}\n";
  return text;
}

void ForgetTransformFeedbackPrograms() {
  SkinningState& state = State();
  for (auto& [key, record] : state.programs) {
    if (record.program == 0) continue;
    gGL.DeleteProgram(record.program);
    gGL.DeleteShader(record.vertexShader);
  }
  state.programs.clear();
  if (state.fragmentShader != 0) gGL.DeleteShader(state.fragmentShader);
  state.fragmentShader = 0;
  state.pending.clear();
  state.pendingCount = 0;
}

// --- TransformFeedbackSkinningInfo ---

TransformFeedbackSkinningInfo::~TransformFeedbackSkinningInfo() {
  // A queued job must not outlive its info.
  SkinningState& state = State();
  for (auto it = state.pending.begin(); it != state.pending.end();)
    it = it->second == this ? state.pending.erase(it) : std::next(it);
  if (m_SourceBuffer != 0) gGL.DeleteBuffers(1, &m_SourceBuffer);
  if (m_VertexArray != 0) gGL.DeleteVertexArrays(1, &m_VertexArray);
  if (m_TransformFeedback != 0) gGL.DeleteTransformFeedbacks(1, &m_TransformFeedback);
  delete m_Method;
}

GLuint TransformFeedbackSkinningInfo::GetProgram() const {
  return m_Program != nullptr ? m_Program->program : 0;
}

int TransformFeedbackSkinningInfo::ElementWords() const {
  const int influence = GetBonesPerVertex() == 4 ? 8 : GetBonesPerVertex() == 2 ? 4 : 1;
  return GetStride() / 4 + influence;
}

void TransformFeedbackSkinningInfo::UpdateSourceData(const void* vertices, const void* influences,
                                                     bool dirty) {
  const int vertexCount = GetVertexCount();
  if (vertexCount <= 0 || vertices == nullptr || influences == nullptr) return;
  const size_t elementBytes = static_cast<size_t>(ElementWords()) * 4;
  const size_t needed = elementBytes * static_cast<size_t>(vertexCount);
  bool fresh = false;
  if (m_SourceBuffer == 0) {
    gGL.GenBuffers(1, &m_SourceBuffer);
    fresh = true;
  }
  gGL.BindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
  if (m_SourceSize < needed) {
    gGL.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(needed), nullptr, GL_STATIC_DRAW);
    m_SourceSize = static_cast<uint32_t>(needed);
    fresh = true;
  }
  if (fresh || dirty) {
    const size_t vertexBytes = static_cast<size_t>(GetStride() & ~3);
    const size_t influenceBytes = elementBytes - vertexBytes;
    std::vector<uint8_t> staging(needed);
    const auto* vertex = static_cast<const uint8_t*>(vertices);
    const auto* influence = static_cast<const uint8_t*>(influences);
    for (int i = 0; i < vertexCount; ++i) {
      uint8_t* element = staging.data() + elementBytes * static_cast<size_t>(i);
      std::memcpy(element, vertex + static_cast<size_t>(GetStride()) * i, vertexBytes);
      std::memcpy(element + vertexBytes, influence + influenceBytes * static_cast<size_t>(i), influenceBytes);
    }
    if (GetDeviceCaps().alwaysRespecifyBuffers)
      gGL.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(needed), staging.data(), GL_STATIC_DRAW);
    else
      gGL.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(needed), staging.data());
  }
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
}

void TransformFeedbackSkinningInfo::UpdateSourceBones(int boneCount, const Matrix4x4f* matrices) {
  if (boneCount <= 0 || matrices == nullptr) return;
  const int padded = (boneCount + 7) & ~7;
  if (padded != m_BoneCount && m_Method != nullptr) {
    if (!m_Method->CanHandle(padded)) {
      delete m_Method;
      m_Method = nullptr;
    }
    if (m_VertexArray != 0) gGL.DeleteVertexArrays(1, &m_VertexArray);
    m_VertexArray = 0;
  }
  m_BoneCount = padded;
  if (m_Method == nullptr) m_Method = CreateTFMethodFor(padded);
  float* rows = m_Method->Map(padded * kFloatsPerBone);
  if (rows != nullptr) {
    for (int bone = 0; bone < std::min(padded, boneCount); ++bone) {
      const float* m = matrices[bone].m_Data;
      float* out = rows + bone * kFloatsPerBone;
      for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
          out[row * 4 + column] = m[row + column * 4];
    }
  }
  m_Method->Unmap();
  if (m_VertexArray == 0) SetUpProgramAndVertexArray();
}

void TransformFeedbackSkinningInfo::SetUpProgramAndVertexArray() {
  const uint32_t mask = GetChannelMask();
  const int bonesPerVertex = GetBonesPerVertex();
  const uint64_t key = ProgramKey(mask, bonesPerVertex, m_Method->GetKind(), m_BoneCount);
  SkinningState& state = State();
  auto found = state.programs.find(key);
  if (found == state.programs.end())
    found = state.programs.emplace(key, BuildProgram(mask, bonesPerVertex, m_Method->GetKind(), m_BoneCount))
                .first;
  m_Program = found->second.program != 0 ? &found->second : nullptr;

  gGL.GenVertexArrays(1, &m_VertexArray);
  gGL.BindVertexArray(m_VertexArray);
  gGL.BindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
  if (m_Program != nullptr) {
    const auto stride = static_cast<GLsizei>(ElementWords() * 4);
    const ProgramRecord& record = *m_Program;
    uintptr_t offset = 0;
    const auto floats = [&](GLint location, int count) {
      if (location >= 0)
        gGL.VertexAttribPointer(static_cast<GLuint>(location), count, GL_FLOAT, GL_FALSE, stride,
                                GLBufferOffset(offset));
      EnableAttribute(location);
      offset += static_cast<uintptr_t>(count) * 4;
    };
    floats(record.vertex, 3);
    if (HasNormals(mask)) floats(record.normal, 3);
    if (HasTangents(mask)) floats(record.tangent, 4);
    if (bonesPerVertex == 2 || bonesPerVertex == 4) floats(record.boneWeights, bonesPerVertex);
    const int indices = bonesPerVertex == 4 ? 4 : bonesPerVertex == 2 ? 2 : 1;
    if (record.boneIndices >= 0)
      gGL.VertexAttribIPointer(static_cast<GLuint>(record.boneIndices), indices, GL_INT, stride,
                               GLBufferOffset(offset));
    EnableAttribute(record.boneIndices);
  }
  gGL.BindVertexArray(0);
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
}

int TransformFeedbackSkinningInfo::SkinMesh(bool last) {
  SkinningState& state = State();
  if (m_TransformFeedback == 0) gGL.GenTransformFeedbacks(1, &m_TransformFeedback);
  // A mesh whose program failed, or that has no bones or destination yet, has nothing to draw with.
  if (m_Program != nullptr && m_Method != nullptr && GetDestinationVBO() != nullptr &&
      state.pending.emplace(std::make_pair(m_Program->program, m_TransformFeedback), this).second)
    ++state.pendingCount;
  if (!last) return state.pendingCount;

  gGL.Enable(GL_RASTERIZER_DISCARD);
  const bool emulator = GetDeviceCaps().isMaliEmulator;
  for (auto& [key, info] : state.pending) {
    if (emulator) gGL.Flush();
    gGL.BindTransformFeedback(GL_TRANSFORM_FEEDBACK, key.second);
    auto* destination = static_cast<GLES3VBO*>(info->GetDestinationVBO());
    gGL.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, destination->GetTransformFeedbackBuffer());
    UseProgram(key.first);
    info->m_Method->Bind(info->m_Program->bones);
    gGL.BindVertexArray(info->m_VertexArray);
    gGL.BeginTransformFeedback(GL_POINTS);
    gGL.DrawArrays(GL_POINTS, 0, info->GetVertexCount());
    gGL.EndTransformFeedback();
    gGL.BindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    info->m_Method->AfterDraw();
    gGL.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
  }
  const int count = state.pendingCount;
  state.pending.clear();
  state.pendingCount = 0;
  gGL.Disable(GL_RASTERIZER_DISCARD);
  gGL.BindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
  gGL.BindVertexArray(0);
  gGL.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
  gGL.BindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
  return count;
}
