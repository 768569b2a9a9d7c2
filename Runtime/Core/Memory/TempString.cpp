#include "Runtime/Core/Memory/TempString.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr size_t kFormatBufferSize = 10240;
}

TempString FormatTempString(const char* format, ...) {
  char buffer[kFormatBufferSize];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(buffer, sizeof(buffer), format, arguments);
  va_end(arguments);
  return TempString(buffer);
}
