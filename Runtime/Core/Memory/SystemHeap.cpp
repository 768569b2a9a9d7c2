#include "Runtime/Core/Memory/SystemHeap.h"

#include <dlfcn.h>
#include <malloc.h>
#include <mimalloc.h>
#include <sys/sysinfo.h>

#include <cstdint>
#include <cstdlib>

namespace {

void* CAllocateAligned(size_t size, size_t alignment) {
  void* pointer = nullptr;
  return posix_memalign(&pointer, alignment, size) == 0 ? pointer : nullptr;
}

size_t CUsableSize(const void* pointer) {
  return malloc_usable_size(const_cast<void*>(pointer));
}

bool g_Chosen = false;

#if !ORVEX_SANITIZE_ADDRESS && !ORVEX_SANITIZE_THREAD
struct Mimalloc {
  decltype(&mi_malloc) allocate;
  decltype(&mi_malloc_aligned) allocateAligned;
  decltype(&mi_realloc) reallocate;
};
Mimalloc g_Mimalloc;
// mimalloc reserves its memory without the kernel's overcommit check, so a request that no machine of this
// size could ever back would succeed and fail later, page by page. The C library refuses those at once;
// so does this: nothing larger than the memory and swap together.
size_t g_LargestRequest = 0;

void* MimallocAllocate(size_t size) {
  return size <= g_LargestRequest ? g_Mimalloc.allocate(size) : nullptr;
}
void* MimallocAllocateAligned(size_t size, size_t alignment) {
  return size <= g_LargestRequest ? g_Mimalloc.allocateAligned(size, alignment) : nullptr;
}
void* MimallocReallocate(void* pointer, size_t size) {
  return size <= g_LargestRequest ? g_Mimalloc.reallocate(pointer, size) : nullptr;
}

size_t MemoryAndSwapBytes() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return SIZE_MAX;
  return (static_cast<size_t>(info.totalram) + info.totalswap) * info.mem_unit;
}

template <class Function>
Function Symbol(void* library, const char* name) {
  return reinterpret_cast<Function>(dlsym(library, name));
}

// Private to this module: RTLD_LOCAL keeps the library's malloc out of the process's symbol lookup.
bool LoadMimalloc(SystemHeap& heap) {
  void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  const Mimalloc loaded{Symbol<decltype(&mi_malloc)>(library, "mi_malloc"),
                        Symbol<decltype(&mi_malloc_aligned)>(library, "mi_malloc_aligned"),
                        Symbol<decltype(&mi_realloc)>(library, "mi_realloc")};
  auto free = Symbol<decltype(&mi_free)>(library, "mi_free");
  auto usableSize = Symbol<decltype(&mi_usable_size)>(library, "mi_usable_size");
  auto setOption = Symbol<decltype(&mi_option_set)>(library, "mi_option_set");
  if (loaded.allocate == nullptr || loaded.allocateAligned == nullptr || loaded.reallocate == nullptr ||
      free == nullptr || usableSize == nullptr || setOption == nullptr) {
    dlclose(library);
    return false;
  }
  // Read when the library first asks the system for memory, which is after this.
  setOption(mi_option_large_os_pages, 1);
  setOption(mi_option_allow_decommit, 0);
  g_Mimalloc = loaded;
  g_LargestRequest = MemoryAndSwapBytes();
  heap = {MimallocAllocate, MimallocAllocateAligned, MimallocReallocate, free, usableSize, "mimalloc"};
  return true;
}
#endif

}  // namespace

SystemHeap MemoryInternal::g_SystemHeap{std::malloc, CAllocateAligned, std::realloc,
                                        std::free,   CUsableSize,      "libc"};

void UseBestSystemHeap() {
  if (g_Chosen) return;
  g_Chosen = true;
#if !ORVEX_SANITIZE_ADDRESS && !ORVEX_SANITIZE_THREAD
  LoadMimalloc(MemoryInternal::g_SystemHeap);
#endif
}
