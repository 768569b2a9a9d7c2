// Writes a seed corpus for the serialized-file fuzz target: files the builder makes from engine objects, one
// per file, across format versions, byte orders and table shapes.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Support/ScenePayloads.h"
#include "Tools/DataBuilder/SerializedFileBuilder.h"

namespace {

// Engine objects written by their own transfers, so the seeds start from real layouts.
struct SceneObjects {
  SceneObjects()
      : cube(CreateGameObject("Cube", {"Transform"})),
        tags(Object::Produce(ClassID::TagManager, 0, kMemBaseObject, kCreateObjectDefault)) {}
  Orvex::GameObject& cube;
  Object* tags;
};

SceneObjects& Scene() {
  static SceneObjects scene;
  return scene;
}

SerializedFileBuilder Typical() {
  SerializedFileBuilder builder;
  builder.AddObject(1, Scene().cube);
  builder.AddObject(2, *Scene().cube.GetTransform());
  builder.AddObject(3, *Scene().tags);
  builder.AddObject(4, 16, {7, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 1, 0, 0, 0, 9, 0, 0, 0});
  builder.AddExternal({"library/orvex default resources", {{1, 2, 3, 4}}, 3, "discarded"});
  builder.AddExternal({"sharedassets0.assets", {}, 0, ""});
  builder.SetUserInformation("user");
  return builder;
}

// A parent with a child and a plain component, written field by field so the fuzzer starts from linked
// hierarchies; the variant links the child to itself and to a parent that does not list it.
std::vector<uint8_t> Hierarchy(bool broken) {
  ScenePayloads::GameObjectFields parent;
  parent.components = {{ClassID::Transform, 2}, {ClassID::MeshFilter, 5}};
  ScenePayloads::GameObjectFields child;
  child.components = {{ClassID::Transform, 4}};
  ScenePayloads::TransformFields parentTransform;
  parentTransform.gameObject = 1;
  parentTransform.children = {4};
  ScenePayloads::TransformFields childTransform;
  childTransform.gameObject = 3;
  childTransform.father = 2;
  if (broken) {
    parentTransform.children.clear();
    childTransform.children = {4, 2};
  }
  SerializedFileBuilder builder;
  builder.AddObject(1, ClassID::GameObject, ScenePayloads::GameObject(parent));
  builder.AddObject(2, ClassID::Transform, ScenePayloads::Transform(parentTransform));
  builder.AddObject(3, ClassID::GameObject, ScenePayloads::GameObject(child));
  builder.AddObject(4, ClassID::Transform, ScenePayloads::Transform(childTransform));
  builder.AddObject(5, ClassID::MeshFilter, ScenePayloads::Component(1));
  return builder.Build();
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
  overlapping.AddObject(5, ClassID::Mesh, std::vector<uint8_t>(24, 1)).storedStart = 0;
  seeds.push_back(overlapping.Build());
  SerializedFileBuilder empty;
  seeds.push_back(empty.Build());
  seeds.push_back(Hierarchy(false));
  seeds.push_back(Hierarchy(true));
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 1;
  }
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  InitializeEngine();
  const std::vector<std::vector<uint8_t>> seeds = Seeds();
  for (size_t i = 0; i < seeds.size(); ++i)
    std::ofstream(std::string(argv[1]) + "/seed-" + std::to_string(i), std::ios::binary)
        .write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
  std::printf("%zu seeds written\n", seeds.size());
  return 0;
}
