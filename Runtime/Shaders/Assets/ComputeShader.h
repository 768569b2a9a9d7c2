#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

// A resource a kernel binds: a constant buffer, texture or buffer by name, and its bind point.
struct ComputeShaderResource {
  FastPropertyName name;
  int32_t bindPoint = 0;

  static const char* GetTypeString() { return "ComputeShaderResource"; }
  static constexpr size_t kMinimumBinarySize = 8;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(name);
    TRANSFER(bindPoint);
  }
};

struct ComputeShaderBuiltinSampler {
  int32_t sampler = 0;
  int32_t bindPoint = 0;

  static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
  static constexpr size_t kMinimumBinarySize = 8;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(sampler);
    TRANSFER(bindPoint);
  }
};

struct ComputeShaderKernel {
  FastPropertyName name;
  std::vector<ComputeShaderResource> cbs;
  std::vector<ComputeShaderResource> textures;
  std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
  std::vector<ComputeShaderResource> inBuffers;
  std::vector<ComputeShaderResource> outBuffers;
  std::vector<uint8_t> code;  // handed to the device as it is

  static const char* GetTypeString() { return "ComputeShaderKernel"; }
  static constexpr size_t kMinimumBinarySize = 28;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(name);
    TRANSFER(cbs);
    TRANSFER(textures);
    TRANSFER(builtinSamplers);
    TRANSFER(inBuffers);
    TRANSFER(outBuffers);
    transfer.Transfer(code, "code", 0x1);
  }
};

struct ComputeShaderParam {
  FastPropertyName name;
  int32_t type = 0;
  int32_t offset = 0;
  int32_t arraySize = 0;
  int32_t rowCount = 0;
  int32_t colCount = 0;

  static const char* GetTypeString() { return "ComputeShaderParam"; }
  static constexpr size_t kMinimumBinarySize = 24;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(name);
    TRANSFER(type);
    TRANSFER(offset);
    TRANSFER(arraySize);
    TRANSFER(rowCount);
    TRANSFER(colCount);
  }
};

struct ComputeShaderCB {
  FastPropertyName name;
  int32_t byteSize = 0;
  std::vector<ComputeShaderParam> params;

  static const char* GetTypeString() { return "ComputeShaderCB"; }
  static constexpr size_t kMinimumBinarySize = 12;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(name);
    TRANSFER(byteSize);
    TRANSFER(params);
  }
};

// Compiled compute kernels, only ever loaded from data. On load it makes one device program per kernel and
// the device constant buffers, and a table per kernel of where its buffers, textures and samplers bind. Each
// table section, and the shader's constant buffers, hold 16 entries: data asking for more is refused (no
// device resources are made for it) rather than written past the tables, and so is a constant buffer with a
// negative size or one above 64 KiB, the most any device binds.
class ComputeShader : public NamedObject {
  ORVEX_CLASS(ComputeShader, NamedObject)
  ORVEX_DECLARE_TRANSFER

 public:
  static constexpr int kMaxEntries = 16;
  static constexpr int kMaxConstantBufferSize = 65536;

  // A kernel's bind points; -1 for a constant buffer the kernel does not use.
  struct KernelTable {
    uintptr_t program = 0;
    std::array<int32_t, kMaxEntries> constantBufferBindPoints{};
    std::array<int32_t, kMaxEntries> textureBindPoints{};
    std::array<int32_t, kMaxEntries> textureSlots{};
    std::array<int32_t, kMaxEntries> samplers{};  // sampler * 65536 + bind point
    std::array<int32_t, kMaxEntries> inBufferBindPoints{};
    std::array<int32_t, kMaxEntries> inBufferSlots{};
    std::array<int32_t, kMaxEntries> outBufferBindPoints{};
    std::array<int32_t, kMaxEntries> outBufferSlots{};
    std::array<int32_t, kMaxEntries> outBufferExtra{};
  };

  ComputeShader(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
  ~ComputeShader() override;

  // Releases the device resources of an earlier load, then makes them anew.
  void AwakeFromLoad(int awakeMode) override;

  const std::vector<ComputeShaderKernel>& GetKernels() const { return m_Kernels; }
  const std::vector<ComputeShaderCB>& GetConstantBuffers() const { return m_ConstantBuffers; }
  const std::vector<KernelTable>& GetKernelTables() const { return m_KernelTables; }
  int GetConstantBufferOffset(int index) const { return m_ConstantBufferOffsets[index]; }
  int GetConstantBufferTotalSize() const { return static_cast<int>(m_ConstantBufferData.size()); }
  bool HasDeviceResources() const { return m_HasDeviceResources; }

 private:
  bool FitsTables() const;
  void CreateDeviceResources();
  void ReleaseDeviceResources();

  std::vector<ComputeShaderKernel> m_Kernels;
  std::vector<ComputeShaderCB> m_ConstantBuffers;

  std::vector<KernelTable> m_KernelTables;
  std::vector<uint8_t> m_ConstantBufferData;
  std::array<int32_t, kMaxEntries> m_ConstantBufferOffsets{};
  std::array<int32_t, kMaxEntries> m_ConstantBufferSizes{};
  std::array<uintptr_t, kMaxEntries> m_ConstantBufferHandles{};
  int m_CreatedBufferCount = 0;
  bool m_HasDeviceResources = false;
};
