#include "Runtime/GfxDevice/GfxDeviceRecords.h"

#include <cstring>

#include "Runtime/Core/Kernels/SkinningKernels.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace {

uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

constexpr int kRecordBytes[3] = {12, 24, 40};

using SkinningKernel = void (*)(const Matrix4x4f*, const void*, const void*, const void*, void*);

SkinningKernel ChooseSkinningKernel(int bonesPerVertex, int channels) {
#define ORVEX_SKINNING_KERNEL_CASE(name, bones, kernelChannels) \
  if (bonesPerVertex == (bones) && channels == (kernelChannels)) return &(name);
  ORVEX_SKINNING_KERNELS(ORVEX_SKINNING_KERNEL_CASE)
#undef ORVEX_SKINNING_KERNEL_CASE
  return nullptr;
}

}  // namespace

void MaterialPropertyBlock::AddFloat(int nameId, float value) {
  records.push_back({nameId, kFloat, 0, static_cast<int>(values.size())});
  values.push_back(FloatBits(value));
}

void MaterialPropertyBlock::AddVector(int nameId, const float value[4]) {
  records.push_back({nameId, kVector, 0, static_cast<int>(values.size())});
  for (int i = 0; i < 4; ++i)
    values.push_back(FloatBits(value[i]));
}

void MaterialPropertyBlock::AddMatrix(int nameId, const Matrix4x4f& value) {
  records.push_back({nameId, kMatrix, 0, static_cast<int>(values.size())});
  for (float element : value.m_Data)
    values.push_back(FloatBits(element));
}

void MaterialPropertyBlock::AddTexture(int nameId, uint32_t textureID, int dimension) {
  records.push_back({nameId, kTexture, 1, static_cast<int>(values.size())});
  values.push_back(textureID);
  values.push_back(static_cast<uint32_t>(dimension));
}

int SkinMeshJobFunction(void* userData) {
  const SkinMeshJob& job = *static_cast<const SkinMeshJob*>(userData);
  const SkinningKernel kernel = ChooseSkinningKernel(job.bonesPerVertex, job.channels);
  if (kernel == nullptr || job.destination == nullptr || job.vertexCount <= 0) return 0;
  const uint8_t* begin = static_cast<const uint8_t*>(job.sourceVertices);
  const uint8_t* end = begin + static_cast<size_t>(job.vertexCount) * kRecordBytes[job.channels - 1];
  kernel(job.bones, begin, end, job.influences, job.destination);
  return 1;
}

void ReleaseSkinJob(SkinMeshJob& job) {
  ORVEX_FREE(kMemDefault, job.temporaryData);
  job.temporaryData = nullptr;
}
