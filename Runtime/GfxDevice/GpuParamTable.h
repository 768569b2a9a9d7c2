#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

// A shader's set of ordinary property ids that its programs read, with the bytes their values take;
// shared by the programs of one shader, so a name counts once.
struct ShaderPropertyNameSet {
  std::vector<int> ids;  // sorted, unique
  int totalSize = 0;

  // True when the id was new.
  bool Insert(int id);
};

// A GPU program's parameters: its uniform values, textures, buffers and uniform blocks, plus where it reads
// the per-object built-ins. The packed value buffer that goes with it holds, in this order, every value
// parameter (global list first, then each block's), every texture and every buffer (see ValueBufferSize).
class GpuParamTable {
 public:
  enum BaseType : int32_t { kFloat = 0, kInt = 1, kBool = 2 };
  enum Status : int32_t { kChanged = 1, kReady = 2 };

  // Bytes each parameter takes in the value buffer: a vector 16, a matrix (a count word and 16 floats)
  // 68, a texture slot 80, a buffer word 4.
  static constexpr int kVectorValueSize = 16;
  static constexpr int kMatrixValueSize = 68;
  static constexpr int kTextureValueSize = 80;
  static constexpr int kBufferValueSize = 4;

  struct ValueParameter {
    int nameId;
    int location;  // or the byte offset inside its uniform block
    int arraySize;
    int type;
    uint8_t rows;
    uint8_t columns;
  };
  struct TextureParameter {
    int nameId;
    int unit;
    int samplerUnit;
    int dimension;
  };
  struct BufferParameter {
    int nameId;
    int index;
  };
  struct UniformBlock {
    int nameId;
    int size;
    int binding;
    std::vector<ValueParameter> members;
  };
  struct NameLookupEntry {
    int nameId;
    int16_t blockIndex;  // -1 = the global list
    uint16_t parameterIndex;
  };

  // A per-object built-in name fills its built-in slot and adds nothing else. Otherwise appends a value
  // parameter to the global list or to block `blockIndex`'s members.
  void AddVectorParam(int location, int type, int columns, const char* name, int blockIndex,
                      ShaderPropertyNameSet* names);
  void AddMatrixParam(int location, int type, const char* name, int rows, int columns, int blockIndex,
                      ShaderPropertyNameSet* names);
  void AddTextureParam(int unit, int samplerUnit, const char* name, int dimension,
                       ShaderPropertyNameSet* names);
  void AddBufferParam(int index, const char* name, ShaderPropertyNameSet* names);
  // Returns the block's index.
  int AddUniformBlock(const char* name, int size, int binding);
  void ClearUniformBlocks() { m_UniformBlocks.clear(); }

  // Sorts each value list by property id and builds the sorted name lookup (only when changed).
  void Prepare();
  bool IsReady() const { return m_Status == kReady; }

  // The first value parameter with that id, and its block (-1 global); null when absent.
  const ValueParameter* FindValueParam(int nameId, int* blockIndex = nullptr) const;
  const TextureParameter* FindTextureParam(int nameId, int dimension) const;

  const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
  const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
  const std::vector<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
  const std::vector<UniformBlock>& GetUniformBlocks() const { return m_UniformBlocks; }
  const std::vector<NameLookupEntry>& GetNameLookup() const { return m_NameLookup; }
  const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
  int GetValueBufferSize() const { return m_ValueBufferSize; }

 private:
  void AddValueParam(const ValueParameter& parameter, int blockIndex, int valueSize,
                     ShaderPropertyNameSet* names);
  void Grow(int bytes, int nameId, ShaderPropertyNameSet* names);

  std::vector<ValueParameter> m_ValueParams;
  std::vector<TextureParameter> m_TextureParams;
  std::vector<BufferParameter> m_BufferParams;
  std::vector<UniformBlock> m_UniformBlocks;
  std::vector<NameLookupEntry> m_NameLookup;
  BuiltinShaderParamIndices m_BuiltinParams;
  int m_ValueBufferSize = 0;
  Status m_Status = kReady;
};

// What GfxDevice::CreateGpuProgram fills besides the program: the one-parameter-set-per-fog-mode flag, the
// program's parameters, its channel bindings and its error messages.
class GpuProgramCreationRecord {
 public:
  GpuProgramCreationRecord() = default;
  ~GpuProgramCreationRecord();
  GpuProgramCreationRecord(const GpuProgramCreationRecord&) = delete;
  GpuProgramCreationRecord& operator=(const GpuProgramCreationRecord&) = delete;

  // The parameters, made on first use; the record destroys them unless taken.
  GpuParamTable& GetParams();
  GpuParamTable* TakeParams();
  VertexChannelBindings& GetChannelBindings() { return m_Bindings; }
  const std::vector<std::string>& GetMessages() const { return m_Messages; }
  void AddMessage(std::string message) { m_Messages.push_back(std::move(message)); }

  bool perFogModeParams = false;

 private:
  GpuParamTable* m_Params = nullptr;
  VertexChannelBindings m_Bindings;
  std::vector<std::string> m_Messages;
};
