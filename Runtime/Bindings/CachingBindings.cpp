#include "Runtime/Bindings/CachingBindings.h"

#include "Runtime/Misc/Cache.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Scripting/Scripting.h"

namespace CachingBindings {

bool CleanCache() {
  Cache* cache = GetCachingManager().GetCurrentCache();
  return cache != nullptr && cache->Clean();
}

bool IsVersionCached(zemra::String* url, int32_t version) {
  return ::IsVersionCached(Scripting::StringToCpp(url), version);
}

bool get_enabled() {
  return GetCachingManager().IsEnabled();
}

}  // namespace CachingBindings
