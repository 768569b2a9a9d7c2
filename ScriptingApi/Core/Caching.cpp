#include "ScriptingApi/Core/Caching.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<bool()> s_CleanCache("OrvexEngine.Caching::CleanCache()");
zemra::InternalCallSite<bool(zemra::String*, int32_t)> s_IsVersionCached(
    "OrvexEngine.Caching::IsVersionCached(System.String,System.Int32)");
zemra::InternalCallSite<bool()> s_CachingEnabled("OrvexEngine.Caching::get_enabled()");
}  // namespace

bool Caching::CleanCache() {
  return s_CleanCache();
}
bool Caching::IsVersionCached(zemra::String* url, int32_t version) {
  return s_IsVersionCached(url, version);
}
bool Caching::get_enabled() {
  return s_CachingEnabled();
}

}  // namespace OrvexEngine
