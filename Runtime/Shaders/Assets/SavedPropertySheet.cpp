#include "Runtime/Shaders/Assets/SavedPropertySheet.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Shaders/ShaderKit/ColorConversion.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"

NamedObject* TextureReference::Get() const {
  Object* object = InstanceIDToObject(m_InstanceID);
  if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassID::Texture)) return nullptr;
  return static_cast<NamedObject*>(object);
}

namespace {

constexpr int kSavedPropertySheetVersion = 2;

// A map's entries ordered by the text of their names (byte-wise), for writing.
template <class Map>
std::vector<std::pair<FastPropertyName, typename Map::mapped_type>> SortedByName(const Map& map) {
  std::vector<std::pair<FastPropertyName, typename Map::mapped_type>> entries(map.begin(), map.end());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return std::strcmp(a.first.GetName(), b.first.GetName()) < 0;
  });
  return entries;
}

FastPropertyName NameOf(int id) {
  FastPropertyName name;
  name.index = id;
  return name;
}

ColorRGBAf ToColor(const std::array<float, 4>& value) {
  return {value[0], value[1], value[2], value[3]};
}

}  // namespace

bool OrvexPropertySheet::AddNewShaderKitProps(const ShaderKit::PropertySheet& defaults) {
  bool added = false;
  for (const auto& [id, value] : defaults.GetFloats())
    added |= m_Floats.emplace(NameOf(id), value).second;
  for (const auto& [id, value] : defaults.GetVectors())
    added |= m_Colors.emplace(NameOf(id), ToColor(value)).second;
  for (const auto& [id, texEnv] : defaults.GetTexEnvs()) {
    OrvexTexEnv saved;
    const float* scaleOffset = texEnv.GetScaleOffset();
    saved.m_Scale = {scaleOffset[0], scaleOffset[1]};
    saved.m_Offset = {scaleOffset[2], scaleOffset[3]};
    added |= m_TexEnvs.emplace(NameOf(id), saved).second;
  }
  return added;
}

void OrvexPropertySheet::AssignDefinedPropertiesTo(ShaderKit::PropertySheet& sheet) const {
  for (const auto& [id, value] : sheet.GetFloats()) {
    const auto saved = m_Floats.find(NameOf(id));
    if (saved != m_Floats.end()) sheet.SetFloat(id, saved->second);
  }
  const bool linear = ShaderKit::IsLinearColorSpace();
  for (const auto& [id, value] : sheet.GetVectors()) {
    const auto saved = m_Colors.find(NameOf(id));
    if (saved == m_Colors.end()) continue;
    float color[4] = {saved->second.r, saved->second.g, saved->second.b, saved->second.a};
    if (linear && sheet.IsColorProperty(id))
      for (int channel = 0; channel < 3; ++channel)
        color[channel] = ShaderKit::GammaToLinearSpace(color[channel]);
    sheet.SetVector(id, color);
  }
  for (const auto& [id, texEnv] : sheet.GetTexEnvs()) {
    const auto saved = m_TexEnvs.find(NameOf(id));
    if (saved == m_TexEnvs.end()) continue;
    const float scaleOffset[4] = {saved->second.m_Scale.x, saved->second.m_Scale.y, saved->second.m_Offset.x,
                                  saved->second.m_Offset.y};
    sheet.GetOrCreateTexEnv(id).SetScaleOffset(scaleOffset);
  }
}

void OrvexPropertySheet::AddMissingFrom(const OrvexPropertySheet& other) {
  m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
  m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
  m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}

template <class TransferFunction>
void OrvexPropertySheet::Transfer(TransferFunction& transfer) {
  transfer.SetVersion(kSavedPropertySheetVersion);
  if constexpr (TransferFunction::IsWriting()) {
    auto texEnvs = SortedByName(m_TexEnvs);
    auto floats = SortedByName(m_Floats);
    auto colors = SortedByName(m_Colors);
    transfer.Transfer(texEnvs, "m_TexEnvs");
    transfer.Transfer(floats, "m_Floats");
    transfer.Transfer(colors, "m_Colors");
  } else {
    TRANSFER(m_TexEnvs);
    TRANSFER(m_Floats);
    TRANSFER(m_Colors);
  }
}

template void OrvexPropertySheet::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&);
template void OrvexPropertySheet::Transfer<BinaryReadTransfer>(BinaryReadTransfer&);
template void OrvexPropertySheet::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&);
template void OrvexPropertySheet::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);
