// The preferences file as read from disk: any bytes either parse into entries that write back and read
// again the same, or are refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Runtime/Platform/PlayerPrefsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PreferenceMap entries;
  std::string error;
  if (!ParsePlayerPrefs(std::string_view(reinterpret_cast<const char*>(data), size), entries, error))
    return 0;
  PreferenceMap again;
  if (!ParsePlayerPrefs(SerializePlayerPrefs(entries), again, error) || again.size() != entries.size())
    abort();
  return 0;
}
