#pragma once

namespace OrvexEngine {
struct Quaternion;
struct Vector3;
}  // namespace OrvexEngine

// The native side of OrvexEngine.Quaternion: the engine's rotation math on values passed by address.
namespace QuaternionBindings {
OrvexEngine::Quaternion INTERNAL_CALL_AngleAxis(float angle, OrvexEngine::Vector3& axis);
OrvexEngine::Quaternion INTERNAL_CALL_LookRotation(OrvexEngine::Vector3& forward,
                                                   OrvexEngine::Vector3& upwards);
OrvexEngine::Quaternion INTERNAL_CALL_Slerp(OrvexEngine::Quaternion& from, OrvexEngine::Quaternion& to,
                                            float t);
OrvexEngine::Quaternion INTERNAL_CALL_Lerp(OrvexEngine::Quaternion& from, OrvexEngine::Quaternion& to,
                                           float t);
OrvexEngine::Quaternion INTERNAL_CALL_Inverse(OrvexEngine::Quaternion& rotation);
OrvexEngine::Vector3 INTERNAL_CALL_Internal_ToEulerRad(OrvexEngine::Quaternion& rotation);
OrvexEngine::Quaternion INTERNAL_CALL_Internal_FromEulerRad(OrvexEngine::Vector3& euler);
}  // namespace QuaternionBindings
