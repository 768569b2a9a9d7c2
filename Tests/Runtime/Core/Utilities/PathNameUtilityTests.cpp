#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Utilities/PathNameUtility.h"

namespace {

struct PathCase {
  const char* input;
  const char* expected;
};

TEST(PathNameUtility, AppendPathNameLeavesExactlyOneSlash) {
  struct Case {
    const char *directory, *name, *expected;
  };
  const Case cases[] = {{"a/", "/b", "a/b"}, {"a", "b", "a/b"},  {"", "b", "b"},        {"a", "", "a"},
                        {"a/", "b", "a/b"},  {"a", "/b", "a/b"}, {"a//", "/b", "a//b"}, {"", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + " + " + c.name);
    EXPECT_EQ(c.expected, AppendPathName(c.directory, c.name));
  }
}

TEST(PathNameUtility, Extensions) {
  const PathCase extensions[] = {
      {"a/b.c/d", ""}, {"a/b.tar.gz", "gz"}, {"file", ""}, {".hidden", "hidden"}, {"a/b.", ""}};
  for (const PathCase& c : extensions) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(c.expected, GetPathNameExtension(c.input));
  }
  const PathCase withoutExtension[] = {
      {"a/b.tar.gz", "a/b.tar"}, {"a.b/c", "a.b/c"}, {"name", "name"}, {"a/.x", "a/"}};
  for (const PathCase& c : withoutExtension) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(c.expected, DeletePathNameExtension(c.input));
  }
  EXPECT_EQ("level0.assets", AppendPathNameExtension("level0", "assets"));
  EXPECT_EQ("level0", AppendPathNameExtension("level0", ""));
}

TEST(PathNameUtility, LastComponent) {
  EXPECT_EQ("c.txt", GetLastPathNameComponent("a/b/c.txt"));
  EXPECT_EQ("plain", GetLastPathNameComponent("plain"));
  EXPECT_EQ("", GetLastPathNameComponent("a/"));
  EXPECT_EQ("a/b", DeleteLastPathNameComponent("a/b/c.txt"));
  EXPECT_EQ("", DeleteLastPathNameComponent("plain"));
  EXPECT_EQ("", DeleteLastPathNameComponent("/root"));
}

TEST(PathNameUtility, SplitStringKeepsOnlyNonEmptyPieces) {
  const std::string text = "//a/bc///d/";
  EXPECT_EQ((std::vector<std::string>{"a", "bc", "d"}), SplitString(text.data(), text.size(), '/'));
  // Only the given length is read.
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), SplitString("a,b,c", 3, ','));
  EXPECT_TRUE(SplitString("", 0, ',').empty());
}

TEST(PathNameUtility, PathStartsWithFolder) {
  struct Case {
    const char *path, *folder;
    bool expected;
  };
  const Case cases[] = {
      {"Assets/Textures/a.png", "assets", true},
      {"Assets", "ASSETS", true},
      {"AssetsExtra/a", "Assets", false},
      {"Assets/a", "Assets/", true},
      {"anything", "", true},
      {"As", "Assets", false},
      {"Bssets/a", "Assets", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
    EXPECT_EQ(c.expected, PathStartsWithFolder(c.path, c.folder));
  }
}

TEST(PathNameUtility, CanonicalizeRelativeNeverLeavesTheRoot) {
  const PathCase cases[] = {
      {"/x/./y/../z", "x/z"},
      {"../a", "a"},
      {"a/../../b", "b"},
      {"C:\\dir\\file", "dir/file"},
      {"a/b/", "a/b/"},
      {"a//b", "a/b"},
      {"../../../etc/passwd", "etc/passwd"},
      {"a/../..", ""},
      {"/", ""},
      {"", ""},
      {"./.", ""},
      {"\\\\server\\share\\dir\\f", "dir/f"},
      {"//?/C:/dir/f", "dir/f"},
      {"//?/UNC/server/share/dir/f", "dir/f"},
      {"//./pipe/name", "name"},
      {"...", "..."},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string result = CanonicalizePathName(c.input, true);
    EXPECT_EQ(c.expected, result);
    EXPECT_NE('/', result.empty() ? 0 : result.front());
  }
}

TEST(PathNameUtility, CanonicalizeAbsoluteKeepsLeadingSlashAndUnresolvedParents) {
  const PathCase cases[] = {
      {"/x/./y/../z", "/x/z"}, {"/../a", "/../a"}, {"../../a", "../../a"},
      {"a/../../b", "../b"},   {"/a/b/", "/a/b/"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(c.expected, CanonicalizePathName(c.input, false));
  }
}

TEST(PathNameUtility, StripPathNamePrefixes) {
  const PathCase cases[] = {
      {"C:\\dir", "\\dir"},    {"//server/share/dir", "/dir"},
      {"//server", "/server"},  // no share: only the slashes before the server go
      {"//?/C:/x", "/x"},      {"plain/path", "plain/path"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.input);
    std::string expected = c.expected;
    for (char& ch : expected)
      if (ch == '\\') ch = '/';
    EXPECT_EQ(expected, StripPathNamePrefixes(c.input));
  }
}

}  // namespace
