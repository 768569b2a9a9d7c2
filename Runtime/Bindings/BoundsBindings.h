#pragma once

namespace OrvexEngine {
struct Bounds;
struct Ray;
struct Vector3;
}  // namespace OrvexEngine

// The native side of OrvexEngine.Bounds: the engine's box queries.
namespace BoundsBindings {
bool INTERNAL_CALL_Internal_Contains(OrvexEngine::Bounds& bounds, OrvexEngine::Vector3& point);
float INTERNAL_CALL_Internal_SqrDistance(OrvexEngine::Bounds& bounds, OrvexEngine::Vector3& point);
bool INTERNAL_CALL_Internal_IntersectRay(OrvexEngine::Ray& ray, OrvexEngine::Bounds& bounds, float& distance);
}  // namespace BoundsBindings
