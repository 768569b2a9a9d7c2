#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"

// Helpers of the mesh tests: stored forms written field by field from the layout tables, and serialized
// values written and read through the engine's transfers.
namespace meshtest {

// Little-endian bytes as the stored tables list them; Align pads with zeros to a multiple of 4.
class ByteWriter {
 public:
  ByteWriter& U32(uint32_t value) { return Raw(&value, 4); }
  ByteWriter& I32(int32_t value) { return Raw(&value, 4); }
  ByteWriter& F32(float value) { return Raw(&value, 4); }
  ByteWriter& U16(uint16_t value) { return Raw(&value, 2); }
  ByteWriter& U8(uint8_t value) { return Raw(&value, 1); }
  ByteWriter& Bytes(std::initializer_list<uint8_t> bytes) {
    m_Data.insert(m_Data.end(), bytes);
    return *this;
  }
  ByteWriter& Zeros(size_t count) {
    m_Data.insert(m_Data.end(), count, 0);
    return *this;
  }
  ByteWriter& Align() { return Zeros((4 - m_Data.size() % 4) % 4); }
  ByteWriter& String(const std::string& text) {
    I32(int32_t(text.size()));
    m_Data.insert(m_Data.end(), text.begin(), text.end());
    return Align();
  }
  const std::vector<uint8_t>& Data() const { return m_Data; }

 private:
  ByteWriter& Raw(const void* value, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(value);
    m_Data.insert(m_Data.end(), bytes, bytes + size);
    return *this;
  }
  std::vector<uint8_t> m_Data;
};

template <class T>
std::vector<uint8_t> WriteValue(T& value) {
  DynamicArray<uint8_t> data;
  {
    MemoryCacheWriter cacher(data);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(cacher);
    value.Transfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
  }
  return std::vector<uint8_t>(data.begin(), data.end());
}

template <class T>
void ReadValue(T& value, const std::vector<uint8_t>& bytes) {
  DynamicArray<uint8_t> data;
  for (uint8_t byte : bytes)
    data.push_back(byte);
  MemoryCacheReader cacher(data);
  BinaryReadTransfer transfer;
  transfer.GetCachedReader().InitRead(cacher, 0, data.size());
  value.Transfer(transfer);
}

}  // namespace meshtest

#include <gtest/gtest.h>

class Mesh;

namespace meshtest {

// Meshes made by a test and destroyed after it.
class MeshFixture : public testing::Test {
 public:
  Mesh& Make();
  // Positions (0,0,0), (1,0,0), (0,2,0) and one triangle, named "tri".
  Mesh& MakeTriangle();

 protected:
  void TearDown() override;

 private:
  std::vector<Mesh*> m_Meshes;
};

std::vector<uint8_t> WriteMesh(Mesh& mesh, uint32_t options = 0);
void ReadMesh(Mesh& mesh, const std::vector<uint8_t>& bytes, uint32_t options = 0);

}  // namespace meshtest
