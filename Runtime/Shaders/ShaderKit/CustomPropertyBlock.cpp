#include "Runtime/Shaders/ShaderKit/CustomPropertyBlock.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Shaders/ShaderKit/ColorConversion.h"

namespace ShaderKit {
CustomPropertyBlock::CustomPropertyBlock(const CustomPropertyRecord* records, int recordCount,
                                         const float* values, int valueCount)
    : m_Records(records, records + std::max(recordCount, 0)),
      m_Values(values, values + std::max(valueCount, 0)) {}

void CustomPropertyBlock::AddProperty(int name, const void* words, int rows, int columns, int arraySize) {
  CustomPropertyRecord record{};
  record.name = name;
  record.rows = static_cast<uint8_t>(rows);
  record.columns = static_cast<uint8_t>(columns);
  record.arraySize = arraySize;
  record.valueOffset = static_cast<int32_t>(m_Values.size());
  m_Records.push_back(record);
  const size_t count = static_cast<size_t>(rows) * columns * std::max(arraySize, 0);
  m_Values.resize(m_Values.size() + count);
  std::memcpy(m_Values.data() + record.valueOffset, words, count * sizeof(float));
}

void CustomPropertyBlock::AddPropertyFloat(int name, float value) {
  AddProperty(name, &value, 1, 1, 1);
}

void CustomPropertyBlock::AddPropertyVector(int name, const float value[4]) {
  AddProperty(name, value, 1, 4, 1);
}

void CustomPropertyBlock::AddPropertyColor(int name, const float color[4]) {
  float value[4] = {color[0], color[1], color[2], color[3]};
  if (IsLinearColorSpace())
    for (int i = 0; i < 3; ++i)
      value[i] = GammaToLinearSpace(value[i]);
  AddProperty(name, value, 1, 4, 1);
}

void CustomPropertyBlock::AddPropertyMatrix(int name, const float matrix[16]) {
  AddProperty(name, matrix, 4, 4, 1);
}

void CustomPropertyBlock::AddPropertyTexture(int name, int dimension, int textureInstanceID) {
  AddProperty(name, &textureInstanceID, 1, 1, 1);
  m_Records.back().textureDimension = static_cast<uint8_t>(dimension);
}

const CustomPropertyRecord* CustomPropertyBlock::FindFirst(int name) const {
  for (const CustomPropertyRecord& record : m_Records)
    if (record.name == name) return &record;
  return nullptr;
}

const CustomPropertyRecord* CustomPropertyBlock::Find(int name, int rows, int columns) const {
  for (const CustomPropertyRecord& record : m_Records)
    if (record.name == name && record.rows == rows && record.columns == columns) return &record;
  return nullptr;
}

CustomPropertyRecord* CustomPropertyBlock::FindForReplace(int name, int rows, int columns, bool& mismatch) {
  mismatch = false;
  auto* record = const_cast<CustomPropertyRecord*>(FindFirst(name));
  if (record == nullptr) return nullptr;
  if (record->rows != rows || record->columns != columns || record->arraySize != 1) {
    ErrorString("The material property is different from already stored property.");
    mismatch = true;
    return nullptr;
  }
  return record;
}

void CustomPropertyBlock::ReplacePropertyTexture(int name, int dimension, int textureInstanceID) {
  bool mismatch = false;
  CustomPropertyRecord* record = FindForReplace(name, 1, 1, mismatch);
  if (mismatch) return;
  if (record == nullptr) return AddPropertyTexture(name, dimension, textureInstanceID);
  std::memcpy(&m_Values[record->valueOffset], &textureInstanceID, sizeof(float));
  record->textureDimension = static_cast<uint8_t>(dimension);
}

void CustomPropertyBlock::ReplacePropertyVector(int name, const float value[4]) {
  bool mismatch = false;
  CustomPropertyRecord* record = FindForReplace(name, 1, 4, mismatch);
  if (mismatch) return;
  if (record == nullptr) return AddPropertyVector(name, value);
  std::memcpy(&m_Values[record->valueOffset], value, 4 * sizeof(float));
}

void CustomPropertyBlock::ReplacePartialFloatProperty(int name, float value, int columns, int component) {
  if (columns < 1 || columns > 4 || component < 0 || component >= columns) return;
  bool mismatch = false;
  CustomPropertyRecord* record = FindForReplace(name, 1, columns, mismatch);
  if (mismatch) return;
  if (record == nullptr) {
    float values[4] = {0, 0, 0, 0};
    values[component] = value;
    return AddProperty(name, values, 1, columns, 1);
  }
  m_Values[record->valueOffset + component] = value;
}

void CustomPropertyBlock::ReplacePropertyFloat(int name, float value) {
  ReplacePartialFloatProperty(name, value, 1, 0);
}

void CustomPropertyBlock::ReplacePartialColorProperty(int name, float value, int columns, int component) {
  ReplacePartialFloatProperty(name, IsLinearColorSpace() ? GammaToLinearSpace(value) : value, columns,
                              component);
}

const float* CustomPropertyBlock::FindFloat(int name) const {
  const CustomPropertyRecord* record = Find(name, 1, 1);
  return record != nullptr ? &m_Values[record->valueOffset] : nullptr;
}

const float* CustomPropertyBlock::FindVector(int name) const {
  const CustomPropertyRecord* record = Find(name, 1, 4);
  return record != nullptr ? &m_Values[record->valueOffset] : nullptr;
}

bool CustomPropertyBlock::GetColor(int name, float out[4]) const {
  const float* value = FindVector(name);
  if (value == nullptr) return false;
  std::memcpy(out, value, 4 * sizeof(float));
  if (IsLinearColorSpace())
    for (int i = 0; i < 3; ++i)
      out[i] = LinearToGammaSpace(out[i]);
  return true;
}

void CustomPropertyBlock::Clear() {
  m_Records.clear();
  m_Values.clear();
}

}  // namespace ShaderKit
