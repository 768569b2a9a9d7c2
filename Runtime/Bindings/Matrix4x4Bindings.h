#pragma once

namespace OrvexEngine {
struct Matrix4x4;
struct Quaternion;
struct Vector3;
}  // namespace OrvexEngine

// The native side of OrvexEngine.Matrix4x4: the engine's matrix math on values passed by address.
namespace Matrix4x4Bindings {
OrvexEngine::Matrix4x4 INTERNAL_CALL_Inverse(OrvexEngine::Matrix4x4& m);
OrvexEngine::Matrix4x4 INTERNAL_CALL_Transpose(OrvexEngine::Matrix4x4& m);
bool INTERNAL_CALL_Invert(OrvexEngine::Matrix4x4& inMatrix, OrvexEngine::Matrix4x4& dest);
bool get_isIdentity(const OrvexEngine::Matrix4x4& m);
OrvexEngine::Matrix4x4 INTERNAL_CALL_TRS(OrvexEngine::Vector3& pos, OrvexEngine::Quaternion& q,
                                         OrvexEngine::Vector3& s);
OrvexEngine::Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
OrvexEngine::Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
}  // namespace Matrix4x4Bindings
