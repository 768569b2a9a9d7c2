#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

class DataBufferGLES30;

// How bone matrices reach the skinning shader: a uniform array, a uniform buffer or a float texture. Each
// bone is three vec4 rows (the first three rows of its matrix).
class TFMethod {
 public:
  enum Kind { kUniformArray = 0, kUniformBuffer = 1, kTexture = 2 };

  explicit TFMethod(Kind kind) : m_Kind(kind) {}
  virtual ~TFMethod() = default;
  TFMethod(const TFMethod&) = delete;
  TFMethod& operator=(const TFMethod&) = delete;

  Kind GetKind() const { return m_Kind; }
  // Where to write `floats` floats of bone rows; Unmap sends them.
  virtual float* Map(int floats) = 0;
  virtual void Unmap() = 0;
  // Binds the rows for a draw: `location` is the uniform location or the block index.
  virtual void Bind(int location) = 0;
  virtual void AfterDraw() {}
  virtual bool CanHandle(int boneCount) const = 0;

 private:
  Kind m_Kind;
};

// The method for a (padded) bone count: a uniform array while the vertex stage has room, else a uniform
// buffer where allowed and large enough, else a texture.
TFMethod* CreateTFMethodFor(int paddedBoneCount);

// Skinning on OpenGL ES 3: a generated vertex shader blends each vertex by its bones and writes position,
// normal and tangent through transform feedback into the destination buffer, rasterisation off. Meshes are
// queued and skinned together, sorted by program.
class TransformFeedbackSkinningInfo final : public GPUSkinningInfo {
 public:
  TransformFeedbackSkinningInfo() = default;
  ~TransformFeedbackSkinningInfo() override;

  void UpdateSourceData(const void* vertices, const void* influences, bool dirty) override;
  void UpdateSourceBones(int boneCount, const Matrix4x4f* matrices) override;
  int SkinMesh(bool last) override;

  int GetPaddedBoneCount() const { return m_BoneCount; }
  const TFMethod* GetMethod() const { return m_Method; }
  GLuint GetProgram() const;
  GLuint GetSourceBuffer() const { return m_SourceBuffer; }

  struct ProgramRecord;

 private:
  int ElementWords() const;
  void SetUpProgramAndVertexArray();

  GLuint m_SourceBuffer = 0;
  uint32_t m_SourceSize = 0;
  TFMethod* m_Method = nullptr;
  int m_BoneCount = 0;
  GLuint m_VertexArray = 0;
  GLuint m_TransformFeedback = 0;
  const ProgramRecord* m_Program = nullptr;
};

// The generated vertex shader text for a channel mask, bones per vertex, method and padded bone count.
std::string GenerateTFSkinningVertexShader(uint32_t channelMask, int bonesPerVertex, TFMethod::Kind method,
                                           int boneCount);
// Forgets every cached skinning program (deleting it with its shaders); the device's destruction.
void ForgetTransformFeedbackPrograms();
