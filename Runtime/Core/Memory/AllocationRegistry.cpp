#include "Runtime/Core/Memory/AllocationRegistry.h"

#include <map>
#include <new>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace {

// Map nodes live under the memory-profiler label.
template <class T>
class ProfilerAllocator {
 public:
  using value_type = T;

  ProfilerAllocator() = default;
  template <class U>
  ProfilerAllocator(const ProfilerAllocator<U>& /*other*/) {}  // implicit: containers rebind allocators

  T* allocate(size_t count) {
    void* memory =
        MallocInternal(count * sizeof(T), kMemMemoryProfiler, kDefaultMemoryAlignment, __FILE__, __LINE__);
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* pointer, size_t /*count*/) { FreeAllocInternal(pointer, kMemMemoryProfiler); }

  friend bool operator==(const ProfilerAllocator& /*a*/, const ProfilerAllocator& /*b*/) { return true; }
};

struct Record {
  int size;
  const void* owner;
  const char* file;
  int line;
};

using RecordMap =
    std::map<const void*, Record, std::less<>, ProfilerAllocator<std::pair<const void* const, Record>>>;

struct Registry {
  Mutex mutex;
  RecordMap records ORVEX_GUARDED_BY(mutex);
};

// Never destroyed: graphics objects may unregister from static destructors at exit.
alignas(Registry) unsigned char g_RegistryStorage[sizeof(Registry)];

Registry& GetRegistry() {
  static Registry* const registry = new (g_RegistryStorage) Registry();
  return *registry;
}

const char* FileText(const char* file) {
  return file != nullptr ? file : "";
}

}  // namespace

void RegisterAllocation(const void* key, int size, const void* owner, const char* file, int line) {
  Registry& registry = GetRegistry();
  Record existing{};
  bool duplicate = false;
  {
    Mutex::AutoLock lock(registry.mutex);
    const auto found = registry.records.find(key);
    if (found != registry.records.end()) {
      existing = found->second;
      duplicate = true;
    } else {
      try {
        registry.records.emplace(key, Record{size, owner != nullptr ? owner : key, file, line});
      } catch (const std::bad_alloc&) {
        // Nothing reads the records back: losing one costs only the duplicate check for its key.
      }
    }
  }
  if (duplicate) {
    ErrorString(
        FormatString("allocation 0x%p already registered @ %s:l%d size %d; now calling from %s:l%d size %d?",
                     key, FileText(existing.file), existing.line, existing.size, FileText(file), line, size));
  }
}

void UnregisterAllocation(const void* key) {
  if (key == nullptr) return;
  Registry& registry = GetRegistry();
  Mutex::AutoLock lock(registry.mutex);
  registry.records.erase(key);
}
