// GPU skinning through transform feedback on Mesa: every bone method and bone count per vertex gives what
// the CPU skinning kernels give (with normals normalised), and the method follows the bone count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Kernels/SkinningKernels.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/TransformFeedbackSkinning.h"
#include "Runtime/GfxDevice/OpenGLES3/VBOGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"
#include "Tests/Support/GLES3TestDevice.h"

namespace {

using GLES30Skinning = GLES30DeviceTest;

constexpr int kVertices = 24;
constexpr int kBones = 8;

struct PositionNormal {
  float position[3];
  float normal[3];
};

std::vector<Matrix4x4f> MakeBones() {
  std::vector<Matrix4x4f> bones(kBones);
  for (int bone = 0; bone < kBones; ++bone) {
    const float angle = 0.3f * static_cast<float>(bone + 1);
    const Quaternionf rotation(std::sin(angle / 2) * 0.6f, std::sin(angle / 2) * 0.8f, 0.0f,
                               std::cos(angle / 2));
    bones[bone].SetTRS(Vector3f(0.1f * bone, -0.2f, 0.05f * bone), rotation,
                       Vector3f(1.0f, 1.0f + 0.1f * bone, 1.0f));
  }
  return bones;
}

std::vector<PositionNormal> MakeVertices() {
  std::vector<PositionNormal> vertices(kVertices);
  for (int i = 0; i < kVertices; ++i)
    vertices[i] = {{0.1f * i, 1.0f - 0.05f * i, 0.3f}, {0.0f, 0.6f, 0.8f}};
  return vertices;
}

// Influence records in the kernels' layout: 1 bone an index; 2 and 4 bones weights then indices.
std::vector<uint32_t> MakeInfluences(int bonesPerVertex) {
  std::vector<uint32_t> words;
  for (int i = 0; i < kVertices; ++i) {
    if (bonesPerVertex == 1) {
      words.push_back(static_cast<uint32_t>(i % kBones));
      continue;
    }
    const float weights2[2] = {0.75f, 0.25f}, weights4[4] = {0.4f, 0.3f, 0.2f, 0.1f};
    const float* weights = bonesPerVertex == 2 ? weights2 : weights4;
    for (int k = 0; k < bonesPerVertex; ++k) {
      uint32_t bits = 0;
      std::memcpy(&bits, &weights[k], 4);
      words.push_back(bits);
    }
    for (int k = 0; k < bonesPerVertex; ++k)
      words.push_back(static_cast<uint32_t>((i + 3 * k) % kBones));
  }
  return words;
}

std::vector<PositionNormal> SkinOnCPU(int bonesPerVertex, const std::vector<Matrix4x4f>& bones,
                                      const std::vector<PositionNormal>& in,
                                      const std::vector<uint32_t>& influences) {
  std::vector<PositionNormal> out(in.size());
  const auto kernel = bonesPerVertex == 1   ? &SkinVertices1BonePosNormal
                      : bonesPerVertex == 2 ? &SkinVertices2BonesPosNormal
                                            : &SkinVertices4BonesPosNormal;
  kernel(bones.data(), in.data(), in.data() + in.size(), influences.data(), out.data());
  for (PositionNormal& vertex : out) {
    float* n = vertex.normal;
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k)
      n[k] /= length;
  }
  return out;
}

// What transform feedback wrote into the buffer's first stream, against the expected vertices.
void ExpectSkinnedVertices(GLES3VBO& destination, const std::vector<PositionNormal>& expected) {
  DataBufferGLES30* output = destination.GetStreamBuffer(0);
  ASSERT_NE(output, nullptr);
  gGL.BindBuffer(GL_ARRAY_BUFFER, output->GetName());
  const auto* skinned = static_cast<const PositionNormal*>(
      gGL.MapBufferRange(GL_ARRAY_BUFFER, 0, sizeof(PositionNormal) * kVertices, GL_MAP_READ_BIT));
  ASSERT_NE(skinned, nullptr);
  for (int i = 0; i < kVertices; ++i)
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(skinned[i].position[k], expected[i].position[k], 1e-4f) << "vertex " << i;
      EXPECT_NEAR(skinned[i].normal[k], expected[i].normal[k], 1e-4f) << "vertex " << i;
    }
  gGL.UnmapBuffer(GL_ARRAY_BUFFER);
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
}

VertexBufferData PositionNormalLayout() {
  VertexBufferData layout;
  layout.channels[kMeshChannelVertex] = {0, 0, kChannelFormatFloat, 3};
  layout.channels[kMeshChannelNormal] = {0, 12, kChannelFormatFloat, 3};
  layout.streams[0].channelMask = 3;
  layout.streams[0].stride = sizeof(PositionNormal);
  layout.vertexCount = kVertices;
  return layout;
}

// Forces the bone method through the limits the choice reads.
void SelectMethod(TFMethod::Kind kind) {
  DeviceCaps& caps = GetDeviceCaps();
  caps.maxVertexUniformComponents = kind == TFMethod::kUniformArray ? 1024 : 40;
  caps.allowUniformBufferSkinning = kind == TFMethod::kUniformBuffer;
  caps.maxUniformBlockSize = 16384;
}

TEST_F(GLES30Skinning, EveryMethodAndBoneCountMatchesTheKernels) {
  const std::vector<Matrix4x4f> bones = MakeBones();
  const std::vector<PositionNormal> vertices = MakeVertices();
  for (const TFMethod::Kind method :
       {TFMethod::kUniformArray, TFMethod::kUniformBuffer, TFMethod::kTexture}) {
    for (const int bonesPerVertex : {1, 2, 4}) {
      SCOPED_TRACE(testing::Message() << "method " << method << ", bones per vertex " << bonesPerVertex);
      SelectMethod(method);
      const std::vector<uint32_t> influences = MakeInfluences(bonesPerVertex);
      auto* destination = static_cast<GLES3VBO*>(Device().CreateVBO());
      destination->UpdateVertexData(PositionNormalLayout());

      GPUSkinningInfo* info = Device().CreateGPUSkinningInfo();
      ASSERT_NE(info, nullptr);
      info->SetVertexCount(kVertices);
      info->SetChannelMask(GPUSkinningInfo::kPosition | GPUSkinningInfo::kNormal);
      info->SetStride(sizeof(PositionNormal));
      info->SetBonesPerVertex(bonesPerVertex);
      info->SetDestinationVBO(destination);
      Device().UpdateSkinSourceData(info, vertices.data(), influences.data(), true);
      Device().UpdateSkinBonePoses(info, kBones, bones.data());
      ASSERT_EQ(static_cast<TransformFeedbackSkinningInfo*>(info)->GetMethod()->GetKind(), method);
      Device().SkinOnGPU(info, true);

      ExpectSkinnedVertices(*destination, SkinOnCPU(bonesPerVertex, bones, vertices, influences));
      Device().DeleteGPUSkinningInfo(info);
      Device().DeleteVBO(destination);
    }
  }
}

// Through the client the real skinning state is the device's own: the wrapper hands its settings on, the
// client's buffer is swapped for the real one, and threaded the worker skins. Either way the kernels' result.
TEST_F(GLES30Skinning, TheClientSkinsWithTheRealDevice) {
  const std::vector<Matrix4x4f> bones = MakeBones();
  const std::vector<PositionNormal> vertices = MakeVertices();
  const std::vector<uint32_t> influences = MakeInfluences(2);
  const std::vector<PositionNormal> expected = SkinOnCPU(2, bones, vertices, influences);
  SelectMethod(TFMethod::kUniformBuffer);
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "not threaded");
    GfxDeviceClient client(Device(), threaded, 64 * 1024);
    VBO* destination = client.CreateVBO();
    destination->UpdateVertexData(PositionNormalLayout());
    GPUSkinningInfo* info = client.CreateGPUSkinningInfo();
    ASSERT_NE(info, nullptr);
    info->SetVertexCount(kVertices);
    info->SetChannelMask(GPUSkinningInfo::kPosition | GPUSkinningInfo::kNormal);
    info->SetStride(sizeof(PositionNormal));
    info->SetBonesPerVertex(2);
    info->SetDestinationVBO(destination);
    EXPECT_EQ(info->GetBonesPerVertex(), 2);
    EXPECT_EQ(info->GetDestinationVBO(), destination);
    client.UpdateSkinSourceData(info, vertices.data(), influences.data(), true);
    client.UpdateSkinBonePoses(info, kBones, bones.data());
    client.SkinOnGPU(info, true);
    client.AcquireThreadOwnership();
    ExpectSkinnedVertices(*static_cast<GLES3VBO*>(static_cast<ThreadedVBO*>(destination)->GetRealBuffer()),
                          expected);
    client.ReleaseThreadOwnership();
    client.DeleteGPUSkinningInfo(info);
    client.DeleteVBO(destination);
    client.FinishRendering();
  }
}

TEST_F(GLES30Skinning, TheBoneCountChoosesTheMethodAndTheProgram) {
  DeviceCaps& caps = GetDeviceCaps();
  caps.maxVertexUniformComponents = 1024;  // room for (256 - 10) / 3 = 82 bones in a uniform array
  caps.maxUniformBlockSize = 16384;        // 341 bones in a uniform buffer
  const std::vector<Matrix4x4f> bones(128, MakeBones()[0]);
  struct Case {
    int boneCount;
    bool adreno;
    TFMethod::Kind method;
  };
  const Case cases[] = {{30, false, TFMethod::kUniformArray},
                        {100, false, TFMethod::kUniformBuffer},
                        {100, true, TFMethod::kTexture}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boneCount);
    caps.allowUniformBufferSkinning = !c.adreno;
    TransformFeedbackSkinningInfo info;
    info.SetVertexCount(4);
    info.SetChannelMask(GPUSkinningInfo::kPosition);
    info.SetStride(12);
    info.UpdateSourceBones(c.boneCount, bones.data());
    EXPECT_EQ(info.GetMethod()->GetKind(), c.method);
    EXPECT_EQ(info.GetPaddedBoneCount(), (c.boneCount + 7) / 8 * 8);
  }
  EXPECT_NE(GenerateTFSkinningVertexShader(1, 4, TFMethod::kUniformArray, 32)
                .find("const int max_bone_count = 32;\n"),
            std::string::npos);

  // Two infos of one key share a program; 30 → 33 bones (32 → 40) keeps the method and rebuilds the program.
  TransformFeedbackSkinningInfo first, second;
  for (TransformFeedbackSkinningInfo* info : {&first, &second}) {
    info->SetVertexCount(4);
    info->SetChannelMask(GPUSkinningInfo::kPosition);
    info->SetStride(12);
    info->UpdateSourceBones(30, bones.data());
  }
  EXPECT_EQ(first.GetProgram(), second.GetProgram());
  const TFMethod* method = first.GetMethod();
  const GLuint program = first.GetProgram();
  first.UpdateSourceBones(33, bones.data());
  EXPECT_EQ(first.GetMethod(), method);
  EXPECT_NE(first.GetProgram(), program);
}

}  // namespace
