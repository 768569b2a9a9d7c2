#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/VBO.h"

// A dynamic buffer for devices that draw nothing from it: chunks are lent from CPU memory so that callers
// fill them as usual, and drawing them does nothing.
class DiscardingDynamicVBO final : public DynamicVBO {
 public:
  bool GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int, void** outVertices,
                uint16_t** outIndices) override {
    m_Vertices.resize(size_t{maxVertices} * GetDefaultVertexStride(channels));
    m_Indices.resize(maxIndices);
    *outVertices = m_Vertices.data();
    *outIndices = m_Indices.data();
    m_LendedChunk = true;
    return true;
  }
  void ReleaseChunk(uint32_t, uint32_t) override { m_LendedChunk = false; }
  void DrawChunk(const VertexChannelBindings&) override {}
  void Recreate() override {}

 private:
  std::vector<uint8_t> m_Vertices;
  std::vector<uint16_t> m_Indices;
};
