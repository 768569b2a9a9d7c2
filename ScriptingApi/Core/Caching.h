#pragma once

#include <cstdint>

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// The cache of downloaded asset bundles.
class Caching {
 public:
  Caching() = delete;
  // Deletes every cached bundle unless one is in use; whether the cache was deleted.
  static bool CleanCache();
  // Whether the bundle of that URL is cached in that version.
  static bool IsVersionCached(zemra::String* url, int32_t version);
  static bool get_enabled();
};

}  // namespace OrvexEngine
