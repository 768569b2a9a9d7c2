#include "Runtime/GfxDevice/GpuParamTable.h"

#include <algorithm>

#include "Runtime/Shaders/Core/FastPropertyName.h"

bool ShaderPropertyNameSet::Insert(int id) {
  const auto position = std::lower_bound(ids.begin(), ids.end(), id);
  if (position != ids.end() && *position == id) return false;
  ids.insert(position, id);
  return true;
}

void GpuParamTable::Grow(int bytes, int nameId, ShaderPropertyNameSet* names) {
  m_ValueBufferSize += bytes;
  m_Status = kChanged;
  if (names != nullptr && !FastPropertyName::IsBuiltinId(nameId) &&
      nameId != FastPropertyName::kNotInitialized && names->Insert(nameId))
    names->totalSize += bytes;
}

void GpuParamTable::AddValueParam(const ValueParameter& parameter, int blockIndex, int valueSize,
                                  ShaderPropertyNameSet* names) {
  if (blockIndex >= 0 && blockIndex < static_cast<int>(m_UniformBlocks.size()))
    m_UniformBlocks[blockIndex].members.push_back(parameter);
  else
    m_ValueParams.push_back(parameter);
  Grow(valueSize, parameter.nameId, names);
}

void GpuParamTable::AddVectorParam(int location, int type, int columns, const char* name, int blockIndex,
                                   ShaderPropertyNameSet* names) {
  if (SetBuiltinVectorParam(m_BuiltinParams, name, location, columns, blockIndex)) return;
  const int nameId = FastPropertyName(name).index;
  AddValueParam({nameId, location, 1, type, 1, static_cast<uint8_t>(columns)}, blockIndex, kVectorValueSize,
                names);
}

void GpuParamTable::AddMatrixParam(int location, int type, const char* name, int rows, int columns,
                                   int blockIndex, ShaderPropertyNameSet* names) {
  if (SetBuiltinMatrixParam(m_BuiltinParams, name, location, rows, columns, blockIndex)) return;
  const int nameId = FastPropertyName(name).index;
  AddValueParam({nameId, location, 1, type, static_cast<uint8_t>(rows), static_cast<uint8_t>(columns)},
                blockIndex, kMatrixValueSize, names);
}

void GpuParamTable::AddTextureParam(int unit, int samplerUnit, const char* name, int dimension,
                                    ShaderPropertyNameSet* names) {
  const int nameId = FastPropertyName(name).index;
  m_TextureParams.push_back({nameId, unit, samplerUnit, dimension});
  Grow(kTextureValueSize, nameId, names);
}

void GpuParamTable::AddBufferParam(int index, const char* name, ShaderPropertyNameSet* names) {
  const int nameId = FastPropertyName(name).index;
  m_BufferParams.push_back({nameId, index});
  Grow(kBufferValueSize, nameId, names);
}

int GpuParamTable::AddUniformBlock(const char* name, int size, int binding) {
  m_UniformBlocks.push_back({FastPropertyName(name).index, size, binding, {}});
  m_Status = kChanged;
  return static_cast<int>(m_UniformBlocks.size()) - 1;
}

void GpuParamTable::Prepare() {
  if (m_Status != kChanged) return;
  const auto byName = [](const ValueParameter& a, const ValueParameter& b) { return a.nameId < b.nameId; };
  m_NameLookup.clear();
  const auto addList = [&](std::vector<ValueParameter>& list, int blockIndex) {
    std::sort(list.begin(), list.end(), byName);
    for (size_t i = 0; i < list.size(); ++i)
      m_NameLookup.push_back({list[i].nameId, static_cast<int16_t>(blockIndex), static_cast<uint16_t>(i)});
  };
  addList(m_ValueParams, -1);
  for (size_t block = 0; block < m_UniformBlocks.size(); ++block)
    addList(m_UniformBlocks[block].members, static_cast<int>(block));
  std::stable_sort(m_NameLookup.begin(), m_NameLookup.end(),
                   [](const NameLookupEntry& a, const NameLookupEntry& b) { return a.nameId < b.nameId; });
  m_Status = kReady;
}

const GpuParamTable::ValueParameter* GpuParamTable::FindValueParam(int nameId, int* blockIndex) const {
  for (const NameLookupEntry& entry : m_NameLookup) {
    if (entry.nameId != nameId) continue;
    if (blockIndex != nullptr) *blockIndex = entry.blockIndex;
    return entry.blockIndex < 0 ? &m_ValueParams[entry.parameterIndex]
                                : &m_UniformBlocks[entry.blockIndex].members[entry.parameterIndex];
  }
  return nullptr;
}

const GpuParamTable::TextureParameter* GpuParamTable::FindTextureParam(int nameId, int dimension) const {
  for (const TextureParameter& texture : m_TextureParams)
    if (texture.nameId == nameId && texture.dimension == dimension) return &texture;
  return nullptr;
}

GpuProgramCreationRecord::~GpuProgramCreationRecord() {
  delete m_Params;
}

GpuParamTable& GpuProgramCreationRecord::GetParams() {
  if (m_Params == nullptr) m_Params = new GpuParamTable();
  return *m_Params;
}

GpuParamTable* GpuProgramCreationRecord::TakeParams() {
  GpuParamTable* params = m_Params;
  m_Params = nullptr;
  return params;
}
