#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/MeshReference.h"
#include "Runtime/Objects/PPtr.h"

// STAND-IN for renderers until scene rendering is written: what level loading, primitives and the asset
// collector use of them — the enabled flag, the lightmap a renderer samples and its material list.
class Renderer : public Orvex::Component {
  ORVEX_CLASS(Renderer, Component)
  ORVEX_DECLARE_TRANSFER

 public:
  // Lightmap indices from this one on refer to no lightmap.
  static constexpr int kFirstNonLightmapIndex = 0xFE;
  static constexpr int kNoLightmap = 0xFF;

  explicit Renderer(MemLabel label) : Component(label) {}

  static void InitializeClass() {}
  static void PostInitializeClass() {}
  static void CleanupClass() {}

  int GetLightmapIndex() const { return m_LightmapIndex; }
  void SetLightmapIndex(int index) { m_LightmapIndex = static_cast<uint8_t>(index); }
  bool HasLightmap() const { return m_LightmapIndex < kFirstNonLightmapIndex; }

  size_t GetMaterialCount() const { return m_Materials.size(); }
  PPtr<Object> GetMaterial(size_t index) const { return m_Materials[index]; }
  // Grows the list when the slot lies beyond its end.
  void SetMaterialAt(size_t index, PPtr<Object> material);

 private:
  bool m_Enabled = true;
  uint8_t m_LightmapIndex = kNoLightmap;
  std::vector<PPtr<Object>> m_Materials;
};

class MeshRenderer : public Renderer {
  ORVEX_CLASS(MeshRenderer, Renderer)
  ORVEX_DECLARE_TRANSFER

 public:
  MeshRenderer(MemLabel label, ObjectCreationMode) : Renderer(label) {}

  static void InitializeClass() {}

  // The mesh whose vertex streams are added to the filter's: the reference that follows the materials.
  PPtr<Mesh> GetAdditionalVertexStreams() const { return m_AdditionalVertexStreams; }
  void SetAdditionalVertexStreams(PPtr<Mesh> mesh) { m_AdditionalVertexStreams = mesh; }

 private:
  PPtr<Mesh> m_AdditionalVertexStreams;
};

// STAND-IN for the mesh filter: the mesh a game object shows.
class MeshFilter : public Orvex::Component {
  ORVEX_CLASS(MeshFilter, Component)
  ORVEX_DECLARE_TRANSFER

 public:
  MeshFilter(MemLabel label, ObjectCreationMode) : Component(label) {}

  static void InitializeClass() {}
  static void CleanupClass() {}

  PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
  void SetSharedMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }

 private:
  PPtr<Mesh> m_Mesh;
};
