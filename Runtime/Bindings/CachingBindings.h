#pragma once

#include <cstdint>

namespace zemra {
class String;
}  // namespace zemra

// The native side of OrvexEngine.Caching: the bundle cache.
namespace CachingBindings {
// Deletes the current cache's folder unless something in it is in use; whether it was deleted.
bool CleanCache();
bool IsVersionCached(zemra::String* url, int32_t version);
bool get_enabled();
}  // namespace CachingBindings
