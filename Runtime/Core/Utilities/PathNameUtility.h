#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Path-name manipulation. Inside the engine '/' is the only separator.

// directory + name with exactly one '/' between them; either part alone when the other is empty.
std::string AppendPathName(std::string_view directory, std::string_view name);
// name + "." + extension; the name alone when the extension is empty.
std::string AppendPathNameExtension(std::string_view name, std::string_view extension);
// The text after the last '.' of the last component; empty when that component has no '.'.
std::string GetPathNameExtension(std::string_view path);
// The path without the extension of its last component.
std::string DeletePathNameExtension(std::string_view path);
// The text after the last '/', or the whole path.
std::string GetLastPathNameComponent(std::string_view path);
// The text before the last '/', or empty when there is none.
std::string DeleteLastPathNameComponent(std::string_view path);
// The non-empty pieces between separators.
std::vector<std::string> SplitString(const char* characters, size_t length, char separator);
// True when path lies in folder (or is it); 'A'-'Z' fold to lower case.
bool PathStartsWithFolder(std::string_view path, std::string_view folder);

// Drops Windows-style prefixes: '\' becomes '/', then "//?/" (and "//?/UNC/"), "//./", "//server/share"
// and everything up to the first ':' are removed.
std::string StripPathNamePrefixes(std::string_view path);
// Normal form of a path: prefixes stripped, no empty or "." components, ".." applied. In relative mode the
// result is never absolute and never climbs above its root (leading ".." are dropped); this is how names
// read from archives are kept inside them. A trailing '/' is kept; no components left gives "".
std::string CanonicalizePathName(std::string_view path, bool relative);
