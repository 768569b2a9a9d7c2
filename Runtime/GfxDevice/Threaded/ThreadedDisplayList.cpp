#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"

namespace {

using ShaderKit::PropertySheet;

constexpr uint32_t kFloatBytes = 4;
constexpr uint32_t kVectorBytes = 16;
constexpr uint32_t kMatrixBytes = 64;
constexpr uint32_t kFogRecordBytes = sizeof(FogSettings);
constexpr uint16_t kTexEnvLowFlags = 0x00FF;  // dimension and tex-gen; the identity flag stays as recorded

// The current value of a patch, from where it lived when recorded or, when it was missing, from the global
// sheet by name (which has its own defaults).
void FloatValue(const GfxValuePatch& patch, void* out) {
  int status = 0;
  const float* value = patch.source != nullptr
                           ? static_cast<const float*>(patch.source)
                           : PropertySheet::LookupWithGlobalFallbackA(nullptr, patch.nameId, status);
  std::memcpy(out, value, kFloatBytes);
}

void VectorValue(const GfxValuePatch& patch, void* out) {
  int status = 0;
  const float* value = patch.source != nullptr
                           ? static_cast<const float*>(patch.source)
                           : PropertySheet::LookupWithGlobalFallbackB(nullptr, patch.nameId, status);
  std::memcpy(out, value, kVectorBytes);
}

void MatrixValue(const GfxValuePatch& patch, void* out) {
  if (patch.source != nullptr) {
    std::memcpy(out, patch.source, kMatrixBytes);
    return;
  }
  int count = 0;
  int status = 0;
  const float* value =
      PropertySheet::LookupFloatArrayWithGlobalFallback(nullptr, patch.nameId, count, status);
  if (count >= 16) {
    std::memcpy(out, value, kMatrixBytes);
    return;
  }
  Matrix4x4f identity;
  identity.SetIdentity();
  std::memcpy(out, identity.m_Data, kMatrixBytes);
}

TexEnvData FreshBinding(const GfxTexturePatch& patch) {
  int status = 0;
  const ShaderKit::TexEnv& texEnv =
      PropertySheet::LookupTexEnvWithGlobalFallback(nullptr, patch.textureName, patch.dimension, status);
  TexEnvData binding;
  texEnv.GetBinding(patch.matrixName, nullptr, binding);
  return binding;
}

void ApplyBinding(const GfxTexturePatch& patch, const TexEnvData& fresh, uint8_t* at) {
  TexEnvData binding;
  std::memcpy(&binding, at, sizeof(binding));
  if ((patch.flags & GfxTexturePatch::kTexture) != 0) {
    binding.textureID = fresh.textureID;
    binding.mipBias = fresh.mipBias;
    binding.flags =
        static_cast<uint16_t>((binding.flags & ~kTexEnvLowFlags) | (fresh.flags & kTexEnvLowFlags));
  }
  if ((patch.flags & GfxTexturePatch::kMatrix) != 0)
    std::copy(fresh.matrix, fresh.matrix + 16, binding.matrix);
  std::memcpy(at, &binding, sizeof(binding));
}

using ValueFunction = void (*)(const GfxValuePatch&, void*);
struct ValueKind {
  std::vector<GfxValuePatch> GfxDisplayListPatches::*list;
  uint32_t size;
  ValueFunction value;
};
// The order the values travel in; textures go between matrices and buffers.
constexpr ValueKind kLeadingKinds[] = {{&GfxDisplayListPatches::floats, kFloatBytes, FloatValue},
                                       {&GfxDisplayListPatches::vectors, kVectorBytes, VectorValue},
                                       {&GfxDisplayListPatches::matrices, kMatrixBytes, MatrixValue}};
constexpr ValueKind kBufferKind{&GfxDisplayListPatches::buffers, kFloatBytes, FloatValue};

template <class Visit>
void ForEachValueKind(Visit visit) {
  for (const ValueKind& kind : kLeadingKinds)
    visit(kind);
}

void RefreshPatches(const GfxDisplayListPatches& patches, std::vector<uint8_t>& bytes) {
  auto refresh = [&](const ValueKind& kind) {
    for (const GfxValuePatch& patch : patches.*kind.list)
      kind.value(patch, bytes.data() + patch.offset);
  };
  ForEachValueKind(refresh);
  for (const GfxTexturePatch& patch : patches.textures)
    ApplyBinding(patch, FreshBinding(patch), bytes.data() + patch.offset);
  refresh(kBufferKind);
}

}  // namespace

void GfxDisplayListPatches::Clear() {
  floats.clear();
  vectors.clear();
  matrices.clear();
  buffers.clear();
  textures.clear();
}

bool GfxDisplayListPatches::Empty() const {
  return floats.empty() && vectors.empty() && matrices.empty() && buffers.empty() && textures.empty();
}

ThreadedDisplayList::ThreadedDisplayList(const uint8_t* bytes, uint32_t size,
                                         const GfxRecordingState& recording)
    : m_Bytes(bytes, bytes + size),
      m_Patches(recording.patches),
      m_CalledLists(recording.calledLists),
      m_ShadersSet(recording.shadersSet),
      m_FogPosition(recording.fogPosition) {
  std::copy(std::begin(recording.activeKinds), std::end(recording.activeKinds), m_ActiveKinds);
  if (m_FogPosition < 0) return;
  // The client's fog mirror takes the record after each call: keep a copy with the patches inside it.
  const auto position = static_cast<uint32_t>(m_FogPosition);
  m_FogBytes.assign(m_Bytes.begin() + position, m_Bytes.begin() + position + kFogRecordBytes);
  auto moveInside = [&](const ValueKind& kind) {
    for (const GfxValuePatch& patch : m_Patches.*kind.list)
      if (patch.offset >= position && patch.offset < position + kFogRecordBytes)
        (m_FogPatches.*kind.list).push_back({patch.nameId, patch.source, patch.offset - position});
  };
  ForEachValueKind(moveInside);
  moveInside(kBufferKind);
  m_FogPosition = 0;
}

ThreadedDisplayList::~ThreadedDisplayList() {
  for (ThreadedDisplayList* list : m_CalledLists)
    list->Release();
}

void ThreadedDisplayList::Call() {
  auto* client = dynamic_cast<GfxDeviceClient*>(&GetGfxDevice());
  if (client == nullptr) {
    ErrorString("A display list is called through the device that recorded it");
    return;
  }
  client->CallDisplayList(*this);
}

void ThreadedDisplayList::WritePatchValues(GfxCommandWriter& writer) const {
  auto write = [&](const ValueKind& kind) {
    for (const GfxValuePatch& patch : m_Patches.*kind.list)
      kind.value(patch, writer.GetWritePiece(kind.size));
  };
  ForEachValueKind(write);
  for (const GfxTexturePatch& patch : m_Patches.textures)
    writer.WriteValue(FreshBinding(patch));
  write(kBufferKind);
}

void ThreadedDisplayList::ReadPatchValues(GfxCommandReader& reader) {
  auto read = [&](const ValueKind& kind) {
    for (const GfxValuePatch& patch : m_Patches.*kind.list)
      std::memcpy(m_Bytes.data() + patch.offset, reader.GetReadPiece(kind.size), kind.size);
  };
  ForEachValueKind(read);
  for (const GfxTexturePatch& patch : m_Patches.textures)
    ApplyBinding(patch, reader.ReadValue<TexEnvData>(), m_Bytes.data() + patch.offset);
  read(kBufferKind);
}

void ThreadedDisplayList::RefreshInPlace() {
  RefreshPatches(m_Patches, m_Bytes);
}

const void* ThreadedDisplayList::RefreshFog() {
  if (m_FogBytes.empty()) return nullptr;
  RefreshPatches(m_FogPatches, m_FogBytes);
  return m_FogBytes.data();
}
