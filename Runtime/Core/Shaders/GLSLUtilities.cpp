#include "Runtime/Core/Shaders/GLSLUtilities.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Utilities/Word.h"

// The C locale's white space, spelt out so that the process locale cannot change what a shader means.
bool IsGLSLWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

namespace {

size_t SkipWhiteSpace(const std::string& source, size_t position) {
  position = std::min(position, source.size());
  while (position < source.size() && IsGLSLWhiteSpace(source[position]))
    ++position;
  return position;
}

bool IsAt(const std::string& source, size_t position, char c) {
  return position < source.size() && source[position] == c;
}

}  // namespace

size_t SkipLeadingDirectives(const std::string& source, size_t start) {
  size_t position = SkipWhiteSpace(source, start);
  while (IsAt(source, position, '#')) {
    const size_t lineEnd = source.find_first_of("\n\r", position);
    if (lineEnd == std::string::npos) return source.size();
    position = SkipWhiteSpace(source, lineEnd);
  }
  return position;
}

int GetGLSLVersion(const std::string& source, size_t start) {
  size_t position = SkipWhiteSpace(source, start);
  if (!IsAt(source, position, '#')) return 0;
  position = SkipWhiteSpace(source, position + 1);
  static constexpr char kVersion[] = "version";
  static constexpr size_t kVersionLength = sizeof(kVersion) - 1;
  if (source.compare(position, kVersionLength, kVersion) != 0) return 0;
  position = SkipWhiteSpace(source, position + kVersionLength);
  // Saturating, unlike atoi: a huge number in a downloaded shader must not be undefined behaviour.
  return StringToInt(source.c_str() + position);
}

bool SkipToNextStatement(const std::string& source, size_t& position) {
  const size_t semicolon = source.find(';', position);
  if (semicolon == std::string::npos) {
    position = source.size();
    return false;
  }
  position = semicolon + 1;
  while (IsAt(source, position, '\n') || IsAt(source, position, '\r'))
    ++position;
  return position < source.size();
}

void ReplaceAllFrom(std::string& text, const std::string& find, const std::string& replacement,
                    size_t start) {
  if (find.empty()) return;
  for (size_t hit = text.find(find, start); hit != std::string::npos;
       hit = text.find(find, hit + replacement.size()))
    text.replace(hit, find.size(), replacement);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order the uniform enumeration reports them in
bool IsUniformArray(const char* name, int nameLength, int reportedSize, bool* endsWithIndex) {
  static constexpr char kFirstIndex[] = "[0]";
  static constexpr int kFirstIndexLength = sizeof(kFirstIndex) - 1;
  const bool indexed = nameLength > kFirstIndexLength && std::memcmp(name + nameLength - kFirstIndexLength,
                                                                     kFirstIndex, kFirstIndexLength) == 0;
  if (endsWithIndex != nullptr) *endsWithIndex = indexed;
  return reportedSize > 1 || indexed;
}
