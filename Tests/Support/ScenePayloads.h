#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// The bytes of game objects, transforms and plain components as a serialized file holds them, with every
// link a file-local reference (file ID 0 and a path ID; path ID 0 is no object). Written field by field
// rather than from engine objects, so a case can pair a component list, children and a parent in ways the
// engine itself never would.
namespace ScenePayloads {

struct GameObjectFields {
  std::vector<std::pair<int32_t, int32_t>> components;  // (class ID, path ID)
  std::string name = "Object";
  uint32_t layer = 0;
  uint16_t tag = 0;
  bool active = true;
};

struct TransformFields {
  int32_t gameObject = 0;
  Quaternionf rotation = Quaternionf::identity;
  Vector3f position = Vector3f::zero;
  Vector3f scale = Vector3f::one;
  std::vector<int32_t> children;
  int32_t father = 0;
};

std::vector<uint8_t> GameObject(const GameObjectFields& fields);
std::vector<uint8_t> Transform(const TransformFields& fields);
// A component with no fields of its own: only its game object.
std::vector<uint8_t> Component(int32_t gameObject);

}  // namespace ScenePayloads
