#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Shaders/Core/TexEnv.h"
#include "Runtime/Shaders/Parser/ParseTree.h"

namespace ShaderKit {

// Where a property lookup found its value.
enum PropertyLookupStatus : int {
  kFoundInSheet = 0,
  kFoundInGlobalSheet = 1,
  kFoundBuiltin = 2,  // a built-in device parameter (ids of the built-in kinds)
  kNoProperty = 3,    // the property id was -1
  kNotFound = 4       // a default value
};

// Live property values by property id: floats, four-float vectors (colours too), float arrays (4x4 matrices,
// kept in one storage block) and texture slots. Shaders keep one with their declared defaults, materials a
// copy overlaid with their own values, and one global sheet stands in for whatever a sheet lacks. Shared by
// reference count: the holder that drops the last reference deletes it. Main thread. A texture property keeps
// two companion vectors shaders read: its name with "_ST" (placement) and with "_TexelSize"; a companion
// whose name is a built-in vector lives in the device's built-in values instead.
class PropertySheet {
 public:
  PropertySheet() = default;
  ~PropertySheet() = default;
  // An independent copy with a reference count of 1.
  PropertySheet(const PropertySheet& other);
  // Takes the other sheet's values; the reference count stays.
  PropertySheet& operator=(const PropertySheet& other);

  void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  // Every setter inserts the property when it is absent.
  void SetFloat(int nameId, float value) { m_FloatValues[nameId] = value; }
  void SetVector(int nameId, const float value[4]);
  // One component; a new vector starts as zeros.
  void SetVectorComponent(int nameId, int component, float value);
  // count floats (16 per 4x4 matrix). A property keeps its place in the storage while it fits there, and
  // moves to the end when it grows.
  void SetFloatArray(int nameId, const float* values, int count);
  void SetMatrix(int nameId, const Matrix4x4f& matrix) { SetFloatArray(nameId, matrix.m_Data, 16); }
  // Names declared as colours (their values convert between colour spaces).
  void AddColorProperty(int nameId) { m_ColorProperties.insert(nameId); }
  bool IsColorProperty(int nameId) const { return m_ColorProperties.count(nameId) != 0; }
  // A texture property as declared: its slot with the declared dimension and texture generation.
  void AddTexture(int nameId, const ParserProperty& declaration);
  // The texture slot of the id, made in its default state on first use.
  TexEnv& GetOrCreateTexEnv(int nameId);
  // Assigns a texture (none with null) and writes both companions; a texture of another dimension than the
  // declared one is logged and stays assigned. Without a texture the declaration's default texture binds.
  TexEnv& SetTexture(int nameId, const BoundTexture* texture);
  // SetTexture, then the placement: the offset first, then the scale (both snapped to the neutral values
  // within 1e-6).
  TexEnv& SetTextureWithScaleOffset(int nameId, const BoundTexture* texture, float scaleX, float scaleY,
                                    float offsetX, float offsetY);
  // A 2D texture known only by its device id (render targets): the UV scale given, the texel size companion
  // (texel width, texel height, width, height). An id of 0 assigns no texture.
  TexEnv& SetTextureByID(int nameId, uint32_t textureID, int width, int height, float texelWidth,
                         float texelHeight, float uvScaleX, float uvScaleY);
  // One placement number (0, 1 scale, 2, 3 offset) of a texture property, mirrored into its "_ST" vector.
  void SetTextureScaleOffsetComponent(int nameId, int component, float value);

  // The stored value, or null.
  const float* FindFloat(int nameId) const;
  const float* FindVector(int nameId) const;
  const float* FindFloatArray(int nameId, int& count) const;
  const TexEnv* FindTexEnv(int nameId) const;
  // The stored value, or a shared zero (nothing is inserted).
  const float* GetFloat(int nameId) const;
  const float* GetVector(int nameId) const;
  // Whether any kind of value is stored under the name (the colour names are not consulted).
  bool HasProperty(int nameId) const;
  // Every stored value by kind, in id order.
  const std::map<int, float>& GetFloats() const { return m_FloatValues; }
  const std::map<int, std::array<float, 4>>& GetVectors() const { return m_VectorValues; }
  const std::map<int, TexEnv>& GetTexEnvs() const { return m_TexEnvs; }
  // Bytes the sheet reports for a material's memory use.
  int GetMemoryUsage() const;

  // A float (A) or a vector of four floats (B): a built-in id from the device's values (status 2; a built-in
  // of another kind is found nowhere), else the sheet (0), the global sheet (1), a zero default (3 for id -1,
  // 4).
  static const float* LookupWithGlobalFallbackA(const PropertySheet* sheet, int nameId, int& status);
  static const float* LookupWithGlobalFallbackB(const PropertySheet* sheet, int nameId, int& status);
  // A float array (matrices), with the same order; count receives the floats available. The default is a
  // block of 16 identity matrices.
  static const float* LookupFloatArrayWithGlobalFallback(const PropertySheet* sheet, int nameId, int& count,
                                                         int& status);
  // A texture slot that has a texture of the dimension (5: any): a built-in texture, the sheet, the global
  // sheet; the default slot of the dimension when none does.
  static const TexEnv& LookupTexEnvWithGlobalFallback(const PropertySheet* sheet, int nameId, int dimension,
                                                      int& status);

 private:
  struct FloatRange {
    int first;
    int count;
  };

  static const float* LookupWithGlobalFallbackB(const PropertySheet* sheet, int nameId, int& status,
                                                bool scalar);

  // Where a texture property's companion vectors live: in this sheet's vectors or the device's built-ins.
  struct TextureCompanions {
    float* scaleOffset;
    float* texelSize;
  };
  TextureCompanions& BindTextureCompanions(int nameId);
  float* BindCompanion(const std::string& name, const std::array<float, 4>& initial);
  // After a copy: slots owned by this sheet, companions pointing into it.
  void AdoptTexEnvs(const PropertySheet& source);

  std::atomic<int> m_RefCount{1};
  std::map<int, float> m_FloatValues;
  std::map<int, std::array<float, 4>> m_VectorValues;
  std::map<int, FloatRange> m_MatrixRanges;
  std::vector<float> m_MatrixStorage;
  std::map<int, TexEnv> m_TexEnvs;
  std::map<int, TextureCompanions> m_TextureCompanions;
  std::set<int> m_ColorProperties;
};

// The dimension and texture generation of the texture a property names (the sheet, then the global sheet; the
// device's slot for a built-in texture); false, with both -1, when none has it.
bool GetTextureDimensionAndTexGen(const PropertySheet* sheet, int nameId, int& dimension, int& texGen);
// Whether the device can sample textures of a dimension: 3D needs the capability, the others always.
bool IsTextureDimensionSupported(int dimension);

// The one process-wide sheet the lookups fall back to.
PropertySheet& GetGlobalPropertySheet();

// The texture slot of a combiner stage's texture property: sheet, global sheet, built-ins, default.
const TexEnv& GetStageTexEnv(int textureProperty, const PropertySheet* sheet);

}  // namespace ShaderKit
