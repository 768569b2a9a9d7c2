// Script fields read from downloaded data: arbitrary bytes are read into a script instance with a field of
// every kind (scalars, strings, engine value types, enums, references, nested classes and structs, arrays and
// lists of them) through the class's cached read list. What was read is written, read into a second instance
// and written again: both writes must agree. Run it with:
//   build/fuzz/Fuzzers/orvex_script_field_fuzzer -max_total_time=300
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Bindings/StartScriptRuntime.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/CacheReaderBase.h"
#include "Runtime/Core/Serialize/CachedWriter.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/List.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "ScriptingApi/Core/LayerMask.h"
#include "ScriptingApi/Core/ScriptBehaviour.h"
#include "ScriptingApi/Core/Serialization.h"
#include "ScriptingApi/EngineAssembly.h"
#include "ScriptingApi/Math/Bounds.h"
#include "ScriptingApi/Math/Color32.h"
#include "ScriptingApi/Math/Matrix4x4.h"
#include "ScriptingApi/Math/Quaternion.h"
#include "ScriptingApi/Math/Vector3.h"

namespace fuzzfields {

enum class Level : uint8_t { kLow = 0 };

}  // namespace fuzzfields

ZEMRA_VALUE_TYPE(fuzzfields::Level);

namespace fuzzfields {

struct Pair {
  int16_t first = 0;
  bool second = false;
};

}  // namespace fuzzfields

ZEMRA_VALUE_TYPE(fuzzfields::Pair);

namespace fuzzfields {

class Node : public zemra::Object {
  ZEMRA_CLASS(Node, zemra::Object)

 public:
  zemra::Ref<zemra::String> name;
  zemra::Ref<Node> self;
  zemra::Ref<zemra::Array<Pair>> pairs;
  zemra::Ref<OrvexEngine::Object> target;
};

class Everything : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(Everything, OrvexEngine::ScriptBehaviour)

 public:
  bool flag = false;
  uint8_t byteValue = 0;
  int32_t number = 0;
  double precise = 0.0;
  zemra::Ref<zemra::String> text;
  OrvexEngine::Vector3 position;
  OrvexEngine::Quaternion rotation;
  OrvexEngine::Matrix4x4 matrix;
  OrvexEngine::Bounds bounds;
  OrvexEngine::Color32 tint;
  OrvexEngine::LayerMask layers;
  Level level = Level::kLow;
  Pair pair;
  zemra::Ref<OrvexEngine::Object> target;
  zemra::Ref<Node> node;
  zemra::Ref<zemra::Array<uint8_t>> bytes;
  zemra::Ref<zemra::Array<bool>> flags;
  zemra::Ref<zemra::List<int64_t>> longs;
  zemra::Ref<zemra::List<zemra::String>> words;
  zemra::Ref<zemra::Array<OrvexEngine::Matrix4x4>> matrices;
  zemra::Ref<zemra::Array<OrvexEngine::Object>> targets;
  zemra::Ref<zemra::Array<Node>> nodes;
  zemra::Ref<zemra::List<Pair>> pairList;
};

}  // namespace fuzzfields

using namespace fuzzfields;

ZEMRA_REFLECT_VALUE(Level, "", "Level") {}
ZEMRA_REFLECT_VALUE(Pair, "", "Pair") {
  r.Serializable();
  ZEMRA_FIELD(first);
  ZEMRA_FIELD(second);
}
ZEMRA_REFLECT(Node, "", "Node") {
  r.Serializable();
  ZEMRA_FIELD(name);
  ZEMRA_FIELD(self);
  ZEMRA_FIELD(pairs);
  ZEMRA_FIELD(target);
}
ZEMRA_REFLECT(Everything, "", "Everything") {
  ZEMRA_FIELD(flag);
  ZEMRA_FIELD(byteValue);
  ZEMRA_FIELD(number);
  ZEMRA_FIELD(precise);
  ZEMRA_FIELD(text);
  ZEMRA_FIELD(position);
  ZEMRA_FIELD(rotation);
  ZEMRA_FIELD(matrix);
  ZEMRA_FIELD(bounds);
  ZEMRA_FIELD(tint);
  ZEMRA_FIELD(layers);
  ZEMRA_FIELD(level);
  ZEMRA_FIELD(pair);
  ZEMRA_FIELD(target);
  ZEMRA_FIELD(node);
  ZEMRA_FIELD(bytes);
  ZEMRA_FIELD(flags);
  ZEMRA_FIELD(longs);
  ZEMRA_FIELD(words);
  ZEMRA_FIELD(matrices);
  ZEMRA_FIELD(targets);
  ZEMRA_FIELD(nodes);
  ZEMRA_FIELD(pairList);
}

namespace {

int QuietConsole(int, const char*, va_list) {
  return 0;
}

// The input as one block.
class InputReader : public CacheReaderBase {
 public:
  InputReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
  void DirectRead(void* destination, size_t position, size_t size) override {
    if (position < m_Size) std::memcpy(destination, m_Data + position, std::min(size, m_Size - position));
  }
  void LockCacheBlock(size_t, const uint8_t** begin, const uint8_t** end) override {
    *begin = m_Data;
    *end = m_Data + m_Size;
  }
  void UnlockCacheBlock(size_t) override {}
  size_t GetCacheSize() const override { return m_Size == 0 ? 1 : m_Size; }
  std::string GetPathName() const override { return "input"; }
  size_t GetFileLength() const override { return m_Size; }

 private:
  const uint8_t* m_Data;
  size_t m_Size;
};

class VectorWriter : public CacheWriterBase {
 public:
  bool CompleteWriting(size_t totalSize) override {
    m_Bytes.resize(totalSize);
    return true;
  }
  void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override {
    if (m_Bytes.size() < (block + 1) * kBlockSize) m_Bytes.resize((block + 1) * kBlockSize);
    *begin = m_Bytes.data() + block * kBlockSize;
    *end = *begin + kBlockSize;
  }
  void UnlockCacheBlock(size_t) override {}
  size_t GetCacheSize() const override { return kBlockSize; }
  std::string GetPathName() const override { return "output"; }
  size_t GetFileLength() const override { return m_Bytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

 private:
  static constexpr size_t kBlockSize = 256;
  std::vector<uint8_t> m_Bytes;
};

class FuzzScriptingManager : public ScriptingManager {
 public:
  FuzzScriptingManager() : ScriptingManager(kMemBaseObject) {
    m_AssemblyNames = {"OrvexEngine.dll", "Assembly-CSharp.dll"};
    LoadAssemblies();
    FillCommonClasses();
    RebuildClassIDToScriptingClass();
  }
};

ScriptAssetCache* g_Cache = nullptr;

void Read(const uint8_t* data, size_t size, zemra::Object& instance) {
  InputReader reader(data, size);
  BinaryReadTransfer transfer;
  transfer.GetCachedReader().InitRead(reader, 0, size);
  TransferScriptInstance(transfer, &instance, Everything::StaticClass(), g_Cache);
  transfer.GetCachedReader().End();
}

std::vector<uint8_t> Write(zemra::Object& instance) {
  VectorWriter writer;
  BinaryWriteTransfer transfer;
  transfer.GetCachedWriter().InitWrite(writer);
  TransferScriptInstance(transfer, &instance, Everything::StaticClass(), g_Cache);
  transfer.GetCachedWriter().CompleteWriting();
  return writer.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPrintfConsoleHook(&QuietConsole);
  ::Object::StaticInitialize();
  static constexpr ClassLibraryRegistration kLibraries[] = {&RegisterScriptingClasses};
  InitializeEngine(kLibraries);
  RegisterEngineAssemblyWithRuntime();
  zemra::ScriptRuntime::RegisterAssembly("Assembly-CSharp.dll", [](zemra::Image& image) {
    image.Add<Level>();
    image.Add<Pair>();
    image.Add<Node>();
    image.Add<Everything>();
  });
  const char* arguments[] = {""};
  if (!StartScriptRuntime("/fuzz/Data/Managed", "/fuzz/Data/Managed", 1, arguments)) return 1;
  new FuzzScriptingManager();
  g_Cache = BuildScriptAssetCache(Everything::StaticClass(), false, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto first = zemra::MakeRef<Everything>();
  Read(data, size, *first);
  const std::vector<uint8_t> written = Write(*first);
  auto second = zemra::MakeRef<Everything>();
  Read(written.data(), written.size(), *second);
  if (Write(*second) != written) __builtin_trap();
  return 0;
}
