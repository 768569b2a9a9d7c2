// Stored vertex data from files: the tables and bytes are read, every channel is read back as floats, and the
// layout is converted into the skinned Float layout and back to one stream.
#include <vector>

#include "Fuzzers/MeshFuzzerSupport.h"
#include "Runtime/Filters/Mesh/VertexData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  meshfuzz::StartCore();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VertexData vertices;
  DynamicArray<uint8_t> input;
  meshfuzz::CopyBytes(input, data, size);
  meshfuzz::Read(vertices, input);
  if (vertices.GetVertexCount() > 100000) return 0;
  std::vector<float> floats(size_t(vertices.GetVertexCount()) * 4);
  for (int channel = 0; channel < kMeshChannelCount; ++channel)
    vertices.ReadChannelAsFloats(channel, floats.data(), 4);
  const uint32_t mask = vertices.GetChannelMask();
  vertices.Resize(vertices.GetVertexCount(), mask, kStreamLayoutSkinned, kVertexFormatsFloat);
  vertices.Resize(vertices.GetVertexCount() / 2, mask, kStreamLayoutSingle, kVertexFormatsFloat);
  return 0;
}
