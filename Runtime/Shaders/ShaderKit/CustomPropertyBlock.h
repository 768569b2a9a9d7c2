#pragma once

#include <cstdint>
#include <vector>

namespace ShaderKit {

// One property of a block, in the 16-byte layout the threaded command stream carries.
struct CustomPropertyRecord {
  int32_t name;              // property name id
  uint8_t rows;              // 4 for a matrix, else 1
  uint8_t columns;           // 4 for vectors, colours and matrices; 1 for floats and textures; 1-4 partial
  uint8_t textureDimension;  // a texture property's dimension, else 0
  uint8_t padding;
  int32_t arraySize;
  int32_t valueOffset;  // first word in the value buffer
};
static_assert(sizeof(CustomPropertyRecord) == 16, "the command stream carries 16-byte records");

// Shader property values that override a material's for one renderer or one draw, without touching the
// material: records in order of addition and one buffer of 32-bit words holding every value. A texture
// property holds the texture's instance ID (its bits in the float word); the device side turns it into a
// device texture. Several records may share a name: lookups take the first.
class CustomPropertyBlock {
 public:
  CustomPropertyBlock() = default;
  // A block replayed from the command stream: its records and values as recorded.
  CustomPropertyBlock(const CustomPropertyRecord* records, int recordCount, const float* values,
                      int valueCount);

  // rows x columns x arraySize 32-bit words.
  void AddProperty(int name, const void* words, int rows, int columns, int arraySize);
  void AddPropertyFloat(int name, float value);
  void AddPropertyVector(int name, const float value[4]);
  // Converted from gamma to linear first when the player renders linear (alpha kept).
  void AddPropertyColor(int name, const float color[4]);
  void AddPropertyMatrix(int name, const float matrix[16]);
  void AddPropertyTexture(int name, int dimension, int textureInstanceID);

  // Overwrite the first record of the name when its shape matches, add one when there is none; another shape
  // is reported ("The material property is different from already stored property.") and left as it is.
  void ReplacePropertyTexture(int name, int dimension, int textureInstanceID);
  void ReplacePropertyVector(int name, const float value[4]);
  void ReplacePropertyFloat(int name, float value);
  // One component of a 1 x columns property; a new one holds zeros elsewhere.
  void ReplacePartialFloatProperty(int name, float value, int columns, int component);
  // The same after converting the value from gamma to linear when the player renders linear.
  void ReplacePartialColorProperty(int name, float value, int columns, int component);

  const float* FindFloat(int name) const;
  const float* FindVector(int name) const;
  // The colour converted back to gamma space when the player renders linear; false when absent.
  bool GetColor(int name, float out[4]) const;

  void Clear();
  const std::vector<CustomPropertyRecord>& GetRecords() const { return m_Records; }
  const std::vector<float>& GetValues() const { return m_Values; }
  bool IsEmpty() const { return m_Records.empty(); }

 private:
  const CustomPropertyRecord* Find(int name, int rows, int columns) const;
  const CustomPropertyRecord* FindFirst(int name) const;
  // The first record of the name when its shape is rows x columns x 1; null when absent; reports a shape
  // mismatch and sets mismatch.
  CustomPropertyRecord* FindForReplace(int name, int rows, int columns, bool& mismatch);

  std::vector<CustomPropertyRecord> m_Records;
  std::vector<float> m_Values;
};

}  // namespace ShaderKit
