#include "Runtime/Core/WebFiles/RedactURL.h"

std::string RedactURL(const std::string& url) {
  std::string shown = url.substr(0, url.find_first_of("?#"));
  const size_t scheme = shown.find("://");
  const size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t userEnd = shown.find('@', authority);
  if (userEnd != std::string::npos && userEnd < shown.find('/', authority))
    shown.erase(authority, userEnd + 1 - authority);
  return shown;
}
