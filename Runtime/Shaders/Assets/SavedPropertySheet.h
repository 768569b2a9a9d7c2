#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

class NamedObject;

namespace ShaderKit {
class PropertySheet;
}

// A texture asset, held by instance ID and resolved on use. The texture classes are written by the texture
// library; until they are, the reference resolves to any named object of the texture classes.
class TextureReference {
 public:
  TextureReference() = default;
  static TextureReference FromInstanceID(int32_t instanceID) {
    TextureReference reference;
    reference.m_InstanceID = instanceID;
    return reference;
  }
  int32_t GetInstanceID() const { return m_InstanceID; }
  void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
  // Null for 0, a destroyed object, or an object that is no texture.
  NamedObject* Get() const;
  bool operator==(const TextureReference& other) const { return m_InstanceID == other.m_InstanceID; }

  static const char* GetClassStringStatic() { return "Texture"; }

 private:
  int32_t m_InstanceID = 0;
};

template <>
struct SerializeTraits<TextureReference>
    : ObjectReferenceSerializeTraits<TextureReference, TextureReference> {};

// One saved texture property: the texture and its placement. Files hold the texture first.
struct OrvexTexEnv {
  Vector2f m_Scale{1.0f, 1.0f};
  Vector2f m_Offset{0.0f, 0.0f};
  TextureReference m_Texture;

  static const char* GetTypeString() { return "OrvexTexEnv"; }
  static constexpr size_t kMinimumBinarySize = 24;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(m_Texture);
    transfer.Transfer(m_Scale, "m_Scale", kVectorFieldFlags);
    transfer.Transfer(m_Offset, "m_Offset", kVectorFieldFlags);
  }

 private:
  static constexpr uint32_t kVectorFieldFlags = 0x200000;
};

// The property values a material saves, by property name: textures with their placement, floats, and colours
// (plain vectors too). Entries the current shader does not declare are kept. A name may appear in more than
// one map; each map is read only for its own kind. In files the entries of each map are sorted by the
// property's name, so what is written does not depend on the order names were registered in.
class OrvexPropertySheet {
 public:
  using TexEnvMap = std::map<FastPropertyName, OrvexTexEnv>;
  using FloatMap = std::map<FastPropertyName, float>;
  using ColorMap = std::map<FastPropertyName, ColorRGBAf>;

  // Adds, without overwriting, every property of a shader's default sheet that the maps lack; the vectors
  // that belong to a texture (its size and placement companions) are not saved. Whether anything was added.
  bool AddNewShaderKitProps(const ShaderKit::PropertySheet& defaults);
  // Writes every saved value that the sheet declares into it (colours converted to linear space for a
  // linear player); saved entries the sheet does not declare are left alone.
  void AssignDefinedPropertiesTo(ShaderKit::PropertySheet& sheet) const;
  // Adds, without overwriting, every entry of the other sheet that this one lacks.
  void AddMissingFrom(const OrvexPropertySheet& other);

  static const char* GetTypeString() { return "OrvexPropertySheet"; }
  static constexpr size_t kMinimumBinarySize = 12;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer);

  TexEnvMap m_TexEnvs;
  FloatMap m_Floats;
  ColorMap m_Colors;
};
