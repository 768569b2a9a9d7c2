#include "Runtime/Shaders/Core/FastPropertyName.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/WebFiles/CRC32.h"
#include "Runtime/Shaders/Core/BuiltinShaderParams.h"

namespace {

constexpr char kNotInitializedName[] = "<noninit>";

// Names are registered from the main thread, static initialisers and the loading thread, so the map and
// the counter are guarded. Function-local statics: names may be registered during static initialisation.
struct Registry {
  Mutex lock;
  std::unique_ptr<std::map<std::string, int, std::less<>>> names ORVEX_GUARDED_BY(lock);
  int nextOrdinaryId ORVEX_GUARDED_BY(lock) = 0;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

int ClassifyNewName(const char* name, Registry& registry) ORVEX_REQUIRES(registry.lock) {
  if (const int vector = GetBuiltinVectorParamIndex(name); vector >= 0)
    return static_cast<int>(FastPropertyName::kBuiltinVector | static_cast<uint32_t>(vector));
  if (const int matrix = GetBuiltinMatrixParamIndex(name); matrix >= 0)
    return static_cast<int>(FastPropertyName::kBuiltinMatrix | static_cast<uint32_t>(matrix));
  if (const int texture = GetBuiltinTexEnvParamIndex(name); texture >= 0)
    return static_cast<int>(FastPropertyName::kBuiltinTexEnv | static_cast<uint32_t>(texture));
  return registry.nextOrdinaryId++;
}

const char* BuiltinName(int id) {
  const int number = FastPropertyName::NumberOf(id);
  const char* name = nullptr;
  if (FastPropertyName::IsKind(id, FastPropertyName::kBuiltinVector))
    name = GetBuiltinVectorParamName(number);
  if (FastPropertyName::IsKind(id, FastPropertyName::kBuiltinMatrix))
    name = GetBuiltinMatrixParamName(number);
  if (FastPropertyName::IsKind(id, FastPropertyName::kBuiltinTexEnv))
    name = GetBuiltinTexEnvParamName(number);
  return name != nullptr ? name : kNotInitializedName;
}

}  // namespace

int FastPropertyName::Init(const char* name) {
  Registry& registry = GetRegistry();
  Mutex::AutoLock lock(registry.lock);
  if (!registry.names) registry.names = std::make_unique<std::map<std::string, int, std::less<>>>();
  const auto found = registry.names->find(std::string_view(name));
  if (found != registry.names->end()) {
    index = found->second;
    return index;
  }
  index = ClassifyNewName(name, registry);
  registry.names->emplace(name, index);
  return index;
}

const char* FastPropertyName::GetName(int id) {
  if (id == kNotInitialized) return kNotInitializedName;
  if (IsBuiltinId(id)) return BuiltinName(id);
  Registry& registry = GetRegistry();
  Mutex::AutoLock lock(registry.lock);
  if (!registry.names) return kNotInitializedName;
  // Map nodes never move, so the key text stays valid until Cleanup.
  for (const auto& [text, nameId] : *registry.names)
    if (nameId == id) return text.c_str();
  return kNotInitializedName;
}

uint32_t FastPropertyName::GetNameHash(const char* name) {
  return CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name))) & 0x0FFFFFFFu;
}

int FastPropertyName::InitFromHash(uint32_t hash) {
  Registry& registry = GetRegistry();
  Mutex::AutoLock lock(registry.lock);
  int id = kNotInitialized;
  if (!registry.names) return id;
  for (const auto& [text, nameId] : *registry.names)
    if (GetNameHash(text.c_str()) == hash) id = nameId;
  return id;
}

void FastPropertyName::Cleanup() {
  Registry& registry = GetRegistry();
  Mutex::AutoLock lock(registry.lock);
  registry.names.reset();
}
