#pragma once

struct Quaternionf;
struct Vector3f;

namespace BindingsInternal {

// The rotation whose forward axis points along forward with its up axis towards up; when forward is parallel
// to up, the shortest turn of the forward axis onto forward. False (out untouched) for a forward vector of
// length 1e-05 or less.
bool LookRotationOrTurn(const Vector3f& forward, const Vector3f& up, Quaternionf& out);

}  // namespace BindingsInternal
