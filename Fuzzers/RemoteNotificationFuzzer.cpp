// A push payload as the system hands it over: any bytes are either read into a notification, whose kept
// entries are a JSON object text again, or refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runtime/Platform/Notifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RemoteNotification record;
  if (!RemoteNotification::Parse(std::string(reinterpret_cast<const char*>(data), size), record)) return 0;
  if (record.userInfo && (record.userInfo->size() < 2 || record.userInfo->front() != '{')) abort();
  return 0;
}
