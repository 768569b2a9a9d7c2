// Writes a seed corpus for the serialized-file fuzz target: files the builder makes, one per file, across
// format versions, byte orders and table shapes.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Objects/ClassList.h"
#include "Tests/Support/SerializedFileBuilder.h"

namespace {

// A game object's bytes: an empty component list, layer, name "Cube", tag and active flag.
std::vector<uint8_t> GameObjectPayload() {
  return {0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 'C', 'u', 'b', 'e', 0, 0, 1, 0, 1, 0, 0, 0};
}

// A transform's bytes: its game object reference, rotation, position, scale, no children, no parent.
std::vector<uint8_t> TransformPayload() {
  std::vector<uint8_t> bytes = {0, 0, 0, 0, 1, 0, 0, 0};
  const float values[] = {0, 0, 0, 1, 1, 2, 3, 1, 1, 1};
  const auto* raw = reinterpret_cast<const uint8_t*>(values);
  bytes.insert(bytes.end(), raw, raw + sizeof(values));
  bytes.insert(bytes.end(), 12, 0);
  return bytes;
}

SerializedFileBuilder Typical() {
  SerializedFileBuilder builder;
  builder.AddObject(1, ClassID::GameObject, GameObjectPayload());
  builder.AddObject(2, ClassID::Transform, TransformPayload());
  builder.AddObject(3, ClassID::Mesh, {});
  builder.AddObject(4, 16, {7, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 1, 0, 0, 0, 9, 0, 0, 0});
  builder.AddExternal({"library/orvex default resources", {{1, 2, 3, 4}}, 3, "discarded"});
  builder.AddExternal({"sharedassets0.assets", {}, 0, ""});
  builder.SetUserInformation("user");
  return builder;
}

std::vector<std::vector<uint8_t>> Seeds() {
  std::vector<std::vector<uint8_t>> seeds;
  for (uint32_t version = 2; version <= 9; ++version) {
    SerializedFileBuilder builder = Typical();
    builder.SetFormatVersion(version);
    seeds.push_back(builder.Build());
  }
  SerializedFileBuilder bigEndian = Typical();
  seeds.push_back(bigEndian.SetBigEndian(true).Build());
  SerializedFileBuilder longIDs = Typical();
  seeds.push_back(longIDs.SetLongPathIDs(true).Build());
  SerializedFileBuilder trees = Typical();
  seeds.push_back(trees.SetTypeTreeCount(1).Build());
  SerializedFileBuilder padded = Typical();
  seeds.push_back(padded.SetDataOffset(256).PadMetadataTo(200).PadFileTo(1000).Build());
  SerializedFileBuilder overlapping = Typical();
  overlapping.AddObject(5, ClassID::GameObject, GameObjectPayload()).storedStart = 0;
  seeds.push_back(overlapping.Build());
  SerializedFileBuilder empty;
  seeds.push_back(empty.Build());
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 1;
  }
  const std::vector<std::vector<uint8_t>> seeds = Seeds();
  for (size_t i = 0; i < seeds.size(); ++i)
    std::ofstream(std::string(argv[1]) + "/seed-" + std::to_string(i), std::ios::binary)
        .write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
  std::printf("%zu seeds written\n", seeds.size());
  return 0;
}
