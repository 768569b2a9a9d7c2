#include "Tests/Support/ScenePayloads.h"

namespace ScenePayloads {

namespace {

void Append(std::vector<uint8_t>& bytes, const void* value, size_t size) {
  const auto* begin = static_cast<const uint8_t*>(value);
  bytes.insert(bytes.end(), begin, begin + size);
}

void AppendInt32(std::vector<uint8_t>& bytes, int32_t value) {
  Append(bytes, &value, sizeof(value));
}

void AppendFloat(std::vector<uint8_t>& bytes, float value) {
  Append(bytes, &value, sizeof(value));
}

void AppendReference(std::vector<uint8_t>& bytes, int32_t pathID) {
  AppendInt32(bytes, 0);
  AppendInt32(bytes, pathID);
}

void AlignTo4(std::vector<uint8_t>& bytes) {
  while (bytes.size() % 4 != 0)
    bytes.push_back(0);
}

}  // namespace

std::vector<uint8_t> GameObject(const GameObjectFields& fields) {
  std::vector<uint8_t> bytes;
  AppendInt32(bytes, static_cast<int32_t>(fields.components.size()));
  for (const auto& [classID, pathID] : fields.components) {
    AppendInt32(bytes, classID);
    AppendReference(bytes, pathID);
  }
  AppendInt32(bytes, static_cast<int32_t>(fields.layer));
  AppendInt32(bytes, static_cast<int32_t>(fields.name.size()));
  Append(bytes, fields.name.data(), fields.name.size());
  AlignTo4(bytes);
  Append(bytes, &fields.tag, sizeof(fields.tag));
  bytes.push_back(fields.active ? 1 : 0);
  return bytes;
}

std::vector<uint8_t> Transform(const TransformFields& fields) {
  std::vector<uint8_t> bytes;
  AppendReference(bytes, fields.gameObject);
  for (float value :
       {fields.rotation.x, fields.rotation.y, fields.rotation.z, fields.rotation.w, fields.position.x,
        fields.position.y, fields.position.z, fields.scale.x, fields.scale.y, fields.scale.z})
    AppendFloat(bytes, value);
  AppendInt32(bytes, static_cast<int32_t>(fields.children.size()));
  for (int32_t child : fields.children)
    AppendReference(bytes, child);
  AppendReference(bytes, fields.father);
  return bytes;
}

std::vector<uint8_t> Component(int32_t gameObject) {
  std::vector<uint8_t> bytes;
  AppendReference(bytes, gameObject);
  return bytes;
}

}  // namespace ScenePayloads
