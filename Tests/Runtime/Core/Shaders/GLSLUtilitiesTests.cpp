#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <string>

#include "Runtime/Core/Shaders/GLSLUtilities.h"

namespace {

TEST(GLSLUtilities, SkipLeadingDirectivesStopsAtFirstCode) {
  struct Case {
    std::string source;
    size_t start;
    size_t expected;
  };
  const std::string directives = " \t\n#version 100\n\n#extension GL_OES_standard_derivatives : enable\r\n";
  const Case cases[] = {
      {"", 0, 0},
      {"void main", 0, 0},
      {directives + "precision mediump float;", 0, directives.size()},
      {"\v\f#define A 1\r#define B 2\rint", 0, 26},  // a carriage return alone ends a directive too
      {"#version 300 es", 0, 15},                    // a directive without a line end runs to the end
      {"#version 100\n  \n", 0, 16},
      {"int a;\n#define X\nint b;", 6, 17},  // from a position inside the text
      {"int a;", 40, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, SkipLeadingDirectives(c.source, c.start));
  }
}

TEST(GLSLUtilities, GetGLSLVersionReadsOnlyALeadingVersionDirective) {
  struct Case {
    const char* source;
    size_t start;
    int expected;
  };
  const Case cases[] = {
      {"#version 300 es\n", 0, 300},
      {"\n\t # version\t150\nvoid main(){}", 0, 150},
      {"#version 100", 0, 100},
      {"#version140", 0, 140},
      {"#version\n", 0, 0},
      {"#versio 100", 0, 0},
      {"#extension GL_EXT_shadow_samplers : enable\n#version 100\n", 0, 0},
      {"void main(){}\n#version 300 es\n", 0, 0},
      {"", 0, 0},
      {"#", 0, 0},
      {"#version 99999999999\n", 0, INT_MAX},  // saturates instead of overflowing
      {"int a;\n#version 120\n", 6, 120},
      {"#version 300 es", 99, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(c.expected, GetGLSLVersion(c.source, c.start));
  }
}

TEST(GLSLUtilities, SkipToNextStatementPassesSemicolonAndLineEnds) {
  struct Case {
    const char* source;
    size_t start;
    size_t expectedPosition;
    bool expectedInside;
  };
  const Case cases[] = {
      {"a = b;\r\n\n  c;", 0, 9, true},  // stops at the indentation: only line ends are skipped
      {"a = b;}", 0, 6, true},
      {"a; b; c;", 2, 5, true},
      {"a; b; c;", 1, 2, true},  // a ';' at the position itself counts
      {"a = b;", 0, 6, false},
      {"a = b;\n\r\n", 0, 9, false},
      {"a = b", 0, 5, false},
      {"", 0, 0, false},
      {"a;b", 17, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    size_t position = c.start;
    EXPECT_EQ(c.expectedInside, SkipToNextStatement(c.source, position));
    EXPECT_EQ(c.expectedPosition, position);
  }
}

TEST(GLSLUtilities, ReplaceAllFromLeavesEarlierTextAndNeverRescansReplacements) {
  struct Case {
    std::string text;
    std::string find;
    std::string replacement;
    size_t start;
    std::string expected;
  };
  const Case cases[] = {
      {"c = 1; { c = 2; c = 3; }", "c", "color", 7, "c = 1; { color = 2; color = 3; }"},
      {"aaa", "a", "aa", 0, "aaaaaa"},  // terminates although the replacement contains the text sought
      {"abab", "ab", "", 0, ""},
      {"abab", "ab", "x", 2, "abx"},
      {"abc", "", "x", 0, "abc"},
      {"abc", "b", "x", 3, "abc"},
      {"abc", "b", "x", 50, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.find);
    std::string text = c.text;
    ReplaceAllFrom(text, c.find, c.replacement, c.start);
    EXPECT_EQ(c.expected, text);
  }
}

TEST(GLSLUtilities, IsUniformArrayBySizeOrFirstIndexSuffix) {
  struct Case {
    const char* name;
    int nameLength;
    int reportedSize;
    bool expected;
    bool expectedEndsWithIndex;
  };
  const Case cases[] = {
      {"lights[0]", 9, 1, true, true},     {"color", 5, 1, false, false},
      {"[0]", 3, 1, false, false},  // nothing before the index: not an array name
      {"a[0]", 4, 1, true, true},          {"bones", 5, 32, true, false},
      {"lights[1]", 9, 1, false, false},   {"lights[0].color", 15, 1, false, false},
      {"lights[0]junk", 9, 1, true, true},  // only nameLength characters are read
      {"x", 0, 0, false, false},           {"x", -4, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool endsWithIndex = !c.expectedEndsWithIndex;  // the flag is written either way
    EXPECT_EQ(c.expected, IsUniformArray(c.name, c.nameLength, c.reportedSize, &endsWithIndex));
    EXPECT_EQ(c.expectedEndsWithIndex, endsWithIndex);
    EXPECT_EQ(c.expected, IsUniformArray(c.name, c.nameLength, c.reportedSize, nullptr));
  }
}

}  // namespace
