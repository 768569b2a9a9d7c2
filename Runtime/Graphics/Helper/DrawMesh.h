#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

class Mesh;
class VBO;
struct VertexChannelBindings;

// Drawing a mesh right now with the pass the caller has set (its channel bindings given).

// One sub-mesh of the mesh's device buffer; an index past the last (any negative one too) draws the last,
// a mesh without sub-meshes nothing.
void DrawVBOSubMesh(VBO& vbo, const Mesh& mesh, const VertexChannelBindings& channels, int subMeshIndex);
// As DrawVBOSubMesh with the mesh's buffer for the channels the pass reads (uploaded when needed).
void DrawMeshSubMesh(const VertexChannelBindings& channels, Mesh& mesh, int subMeshIndex);
// With the world matrix set for the call (and the current camera's view, when there is one); index -1 draws
// every sub-mesh. The device's view and world matrices are restored afterwards.
void DrawMeshNow(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix,
                 int subMeshIndex);
// The world matrix from a rotation and a position, without scale.
void DrawMeshNowTRS(const VertexChannelBindings& channels, Mesh& mesh, const Vector3f& position,
                    const Quaternionf& rotation, int subMeshIndex);

// The camera code sits above this library: it answers the current camera's world-to-camera matrix (false:
// there is no current camera). Without a source there is no camera.
using CurrentCameraViewSource = bool (*)(Matrix4x4f& worldToCamera);
void SetCurrentCameraViewSource(CurrentCameraViewSource source);
