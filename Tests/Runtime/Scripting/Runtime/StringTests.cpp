#include <gtest/gtest.h>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Runtime/Unicode.h"
#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"

namespace {

using namespace zemra;

class Strings : public test::RuntimeTest {};

TEST_F(Strings, NullDiffersFromEmpty) {
  const Ref<String> null = ScriptRuntime::StringNewUtf8(nullptr);
  const Ref<String> empty = ScriptRuntime::StringNewUtf8("");
  EXPECT_EQ(nullptr, null);
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(0, empty->GetLength());
  EXPECT_EQ(u'\0', empty->GetChars()[0]);
  EXPECT_FALSE(String::Equals(null.Get(), empty.Get()));
  EXPECT_TRUE(String::Equals(nullptr, nullptr));
  EXPECT_TRUE(String::Equals(empty.Get(), String::New(u"").Get()));
  EXPECT_EQ("", String::ToUtf8(null.Get()));
  EXPECT_EQ(0, ScriptRuntime::StringGetLength(nullptr));
  EXPECT_EQ(nullptr, ScriptRuntime::StringGetChars(nullptr));
  EXPECT_EQ(ClassOf<String>(), empty->GetClass());
}

TEST_F(Strings, LengthsCountUtf16Units) {
  struct Case {
    const char* utf8;
    int32_t length;
  };
  const Case cases[] = {{"abc", 3}, {"\xC3\xA9t\xC3\xA9", 3}, {"\xE2\x82\xAC", 1}, {"\xF0\x9F\x98\x80", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const Ref<String> string = ScriptRuntime::StringNewUtf8(c.utf8);
    EXPECT_EQ(c.length, ScriptRuntime::StringGetLength(string.Get()));
    EXPECT_EQ(c.utf8, string->ToUtf8());
  }
  // A length in bytes keeps embedded zeros and stops where it says.
  const Ref<String> withZero = ScriptRuntime::StringNewUtf8Len("a\0bcd", 3);
  EXPECT_EQ(std::u16string_view(u"a\0b", 3), withZero->View());
}

TEST_F(Strings, IndexingOutsideTheStringRaises) {
  const Ref<String> string = String::New(u"hi");
  EXPECT_EQ(u'i', (*string)[1]);
  EXPECT_THROW((*string)[2], IndexOutOfRangeException);
  EXPECT_THROW((*string)[-1], IndexOutOfRangeException);
}

// At the engine boundary, text that is not well-formed UTF-16 still converts: unpaired surrogates become
// U+FFFD (three bytes), so the engine never sees malformed UTF-8.
TEST(Unicode, Utf16ToUtf8IsLenient) {
  struct Case {
    std::u16string_view utf16;
    const char* utf8;
  };
  const Case cases[] = {
      {u"A", "A"},
      {u"\u00e9", "\xC3\xA9"},
      {u"\u20ac", "\xE2\x82\xAC"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},          // a pair: one four-byte sequence
      {u"x\xD83D", "x\xEF\xBF\xBD"},                  // unpaired high surrogate at the end
      {u"\xDE00y", "\xEF\xBF\xBDy"},                  // unpaired low surrogate
      {u"\xD83Dz", "\xEF\xBF\xBDz"},                  // high surrogate before a plain unit
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a pair in the wrong order
      {u"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(c.utf8, Utf16ToUtf8(c.utf16));
  }
}

TEST(Unicode, Utf8ToUtf16ReplacesEachIllFormedPart) {
  struct Case {
    const char* what;
    std::string_view utf8;
    std::u16string_view utf16;
  };
  const Case cases[] = {
      {"plain", "abc", u"abc"},
      {"four bytes", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"overlong", "\xC0\x80", u"\xFFFD\xFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
      {"truncated at the end", "a\xE2\x82", u"a\xFFFD"},
      {"truncated before a letter", "\xE2\x82z", u"\xFFFDz"},
      {"stray continuation", "\x80z", u"\xFFFDz"},
      {"invalid byte", "\xFF", u"\xFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.utf16, Utf8ToUtf16(c.utf8));
  }
}

}  // namespace
