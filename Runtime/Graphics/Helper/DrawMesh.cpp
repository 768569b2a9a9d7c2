#include "Runtime/Graphics/Helper/DrawMesh.h"

#include <algorithm>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

namespace {

CurrentCameraViewSource g_CameraViewSource = nullptr;

// Transform types of the world matrix: a general matrix, or a rotation and translation only.
constexpr uint32_t kTransformRigid = 0;
constexpr uint32_t kTransformGeneral = 1;

Matrix4x4f CopyOfMatrix(const float* values) {
  Matrix4x4f matrix;
  std::copy_n(values, 16, matrix.m_Data);
  return matrix;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the world's transform type, then the sub-mesh
void DrawWithWorldMatrix(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& world,
                         uint32_t transformType, int subMeshIndex) {
  GfxDevice& device = GetGfxDevice();
  const Matrix4x4f savedView = CopyOfMatrix(device.GetViewMatrix());
  const Matrix4x4f savedWorld = CopyOfMatrix(device.GetWorldMatrix());
  Matrix4x4f worldToCamera;
  if (g_CameraViewSource != nullptr && g_CameraViewSource(worldToCamera))
    device.SetViewMatrix(worldToCamera.m_Data);
  device.SetWorldMatrixAndType(world.m_Data, transformType);
  if (subMeshIndex == -1) {
    for (uint32_t index = 0; index < mesh.GetSubMeshCount(); ++index)
      DrawMeshSubMesh(channels, mesh, static_cast<int>(index));
  } else {
    DrawMeshSubMesh(channels, mesh, subMeshIndex);
  }
  device.SetViewMatrix(savedView.m_Data);
  device.SetWorldMatrix(savedWorld.m_Data);
}

}  // namespace

void DrawVBOSubMesh(VBO& vbo, const Mesh& mesh, const VertexChannelBindings& channels, int subMeshIndex) {
  const uint32_t count = mesh.GetSubMeshCount();
  if (count == 0) return;
  // Taken as unsigned, so that a negative index selects the last sub-mesh as well.
  const uint32_t index = std::min(static_cast<uint32_t>(subMeshIndex), count - 1);
  const SubMesh& subMesh = mesh.GetSubMesh(index);
  vbo.DrawVBO(channels, subMesh.firstByte, subMesh.indexCount, static_cast<PrimitiveKind>(subMesh.topology),
              subMesh.firstVertex, subMesh.vertexCount);
}

void DrawMeshSubMesh(const VertexChannelBindings& channels, Mesh& mesh, int subMeshIndex) {
  VBO* vbo = mesh.GetSharedVBO(channels.sourceMask);
  if (vbo != nullptr) DrawVBOSubMesh(*vbo, mesh, channels, subMeshIndex);
}

void DrawMeshNow(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix,
                 int subMeshIndex) {
  DrawWithWorldMatrix(channels, mesh, matrix, kTransformGeneral, subMeshIndex);
}

void DrawMeshNowTRS(const VertexChannelBindings& channels, Mesh& mesh, const Vector3f& position,
                    const Quaternionf& rotation, int subMeshIndex) {
  Matrix4x4f world;
  world.SetTR(position, rotation);
  DrawWithWorldMatrix(channels, mesh, world, kTransformRigid, subMeshIndex);
}

void SetCurrentCameraViewSource(CurrentCameraViewSource source) {
  g_CameraViewSource = source;
}
