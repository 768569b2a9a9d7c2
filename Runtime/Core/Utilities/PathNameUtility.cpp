#include "Runtime/Core/Utilities/PathNameUtility.h"

#include "Runtime/Core/Utilities/Word.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The position just after the count-th '/' found from start; the end of the text when there are fewer.
size_t SkipPathNameComponents(const std::string& path, size_t start, int count) {
  size_t position = start;
  for (int i = 0; i < count; ++i) {
    const size_t slash = path.find('/', position);
    if (slash == std::string::npos) return path.size();
    position = slash + 1;
  }
  return position;
}

// Removes a prefix ending where the given components end, keeping the '/' that starts the rest.
void EraseBeforeComponents(std::string& path, size_t start, int count) {
  const size_t position = SkipPathNameComponents(path, start, count);
  const size_t slash = path.rfind('/', position - 1);
  if (slash != std::string::npos) path.erase(0, slash);
}

}  // namespace

std::string AppendPathName(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (name.empty()) return std::string(directory);
  const bool directoryHasSlash = directory.back() == '/';
  const bool nameHasSlash = name.front() == '/';
  std::string result(directory);
  if (directoryHasSlash && nameHasSlash)
    name.remove_prefix(1);
  else if (!directoryHasSlash && !nameHasSlash)
    result += '/';
  result += name;
  return result;
}

std::string AppendPathNameExtension(std::string_view name, std::string_view extension) {
  std::string result(name);
  if (!extension.empty()) result.append(".").append(extension);
  return result;
}

std::string GetPathNameExtension(std::string_view path) {
  for (size_t i = path.size(); i-- > 0;) {
    if (path[i] == '.') return std::string(path.substr(i + 1));
    if (path[i] == '/') break;
  }
  return std::string();
}

std::string DeletePathNameExtension(std::string_view path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot))
    return std::string(path);
  return std::string(path.substr(0, dot));
}

std::string GetLastPathNameComponent(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DeleteLastPathNameComponent(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::vector<std::string> SplitString(const char* characters, size_t length, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= length; ++i) {
    if (i < length && characters[i] != separator) continue;
    if (i > start) pieces.emplace_back(characters + start, i - start);
    start = i + 1;
  }
  return pieces;
}

bool PathStartsWithFolder(std::string_view path, std::string_view folder) {
  if (path.size() < folder.size()) return false;
  for (size_t i = 0; i < folder.size(); ++i)
    if (ToLowerASCII(path[i]) != ToLowerASCII(folder[i])) return false;
  return folder.empty() || path.size() == folder.size() || path[folder.size()] == '/' || folder.back() == '/';
}

std::string StripPathNamePrefixes(std::string_view input) {
  std::string path(input);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (StartsWith(path, "//?/")) {
    const size_t start = path.compare(4, 4, "UNC/") == 0 ? 9 : 5;
    // A drive letter ("//?/C:/...") is one component; otherwise a server and a share follow.
    const int components = path.find(':', 4) != std::string::npos ? 1 : 2;
    EraseBeforeComponents(path, start, components);
  }
  if (StartsWith(path, "//./")) EraseBeforeComponents(path, 5, 1);
  if (StartsWith(path, "//")) EraseBeforeComponents(path, 3, 2);
  const size_t colon = path.find(':');
  if (colon != std::string::npos) path.erase(0, colon + 1);
  return path;
}

std::string CanonicalizePathName(std::string_view input, bool relative) {
  std::string path = StripPathNamePrefixes(input);
  for (size_t doubled = path.find("//"); doubled != std::string::npos; doubled = path.find("//", doubled))
    path.erase(doubled, 1);
  if (path.empty()) return path;

  const bool leadingSlash = path.front() == '/';
  const bool trailingSlash = path.back() == '/';
  std::vector<std::string> components;
  for (std::string& component : SplitString(path.data(), path.size(), '/')) {
    if (component == ".") continue;
    if (component == "..") {
      // ".." cancels the component before it. With nothing to cancel it is dropped in relative mode, so the
      // result cannot climb out of its root; otherwise it is kept, and so is each ".." that follows it.
      if (!components.empty() && components.back() != "..")
        components.pop_back();
      else if (!relative)
        components.push_back(std::move(component));
      continue;
    }
    components.push_back(std::move(component));
  }
  if (components.empty()) return std::string();

  std::string result;
  if (leadingSlash && !relative) result += '/';
  for (const std::string& component : components)
    result.append(component).append("/");
  if (!trailingSlash) result.pop_back();
  return result;
}
