#pragma once

#include <cstddef>
#include <memory>
#include <string>

class ShaderErrors;
class StackAllocator;

namespace ShaderKit {

// The texts of ID, STRING and BRACKETNAME tokens live in one scratch block per parse ("ALLOC_TEMP_STRINGS",
// 32 KiB, longer texts overflow into temporary memory); whoever consumes a text releases it.
class ScratchStrings {
 public:
  ScratchStrings();
  ~ScratchStrings();
  ScratchStrings(const ScratchStrings&) = delete;
  ScratchStrings& operator=(const ScratchStrings&) = delete;

  // A NUL-terminated copy of length bytes.
  char* Copy(const char* text, size_t length);
  void Release(char* text);

 private:
  std::unique_ptr<StackAllocator> m_Allocator;
};

// What a token carries: TEXT tokens a scratch copy, NUMBER a float, the enumerated tokens a small integer.
union TokenValue {
  int intValue;
  float floatValue;
  char* text;
};

// Cuts shader-kit text into the grammar's tokens: codes 258-359, single characters as their code, 0 at the
// end. A longest-match scanner with nine states, since several words mean something else inside fog,
// stencil, texture-stage, channel-binding, comparison, colour-mask, colour-material and texture-generation
// contexts. Keywords ignore letter case. Counts lines (and obeys "#line n"), and adds "#warning" and
// "#error" lines to the message list. Lexer errors are reported as "Parse error: ..." and end the input.
class ShaderLexer {
 public:
  enum State {
    kMain,
    kTextureStage,
    kFog,
    kColorMaterial,
    kStencil,
    kTextureGeneration,
    kChannelBinding,
    kComparison,
    kColorMask,
  };

  ShaderLexer(const char* text, size_t length, ShaderErrors& errors, ScratchStrings& strings);

  int NextToken(TokenValue& value);
  int CurrentLine() const { return m_Line; }
  State CurrentState() const { return m_State; }
  // Adds "Parse error: <message>" as an error at the current line.
  void ReportParseError(const char* message);

  // A word of a state's table: its token, value and the state it leads to.
  struct Keyword;

 private:
  struct Match {
    size_t length = 0;
    const Keyword* keyword = nullptr;
    int rule = -1;
  };

  char Peek(size_t offset = 0) const {
    return m_Position + offset < m_Text.size() ? m_Text[m_Position + offset] : '\0';
  }
  bool AtEnd() const { return m_Position >= m_Text.size() || m_Text[m_Position] == '\0'; }
  Match LongestMatch() const;
  size_t MatchKeyword(const char* keyword) const;
  size_t MatchIdentifier() const;
  size_t MatchNumber() const;
  size_t MatchString() const;
  size_t MatchBracketName() const;
  size_t MatchColorMaskLetters() const;
  size_t MatchLineBreak() const;
  bool IncludesMainRules() const;

  // Skips a block comment whose "/*" was consumed; false at end of input (reported).
  bool SkipBlockComment();
  void ReadLineDirective();
  // Adds a #warning or #error line; false when it has no end (reported).
  bool ReadMessageDirective(bool warning);
  int TextToken(int code, size_t skipFront, size_t length, TokenValue& value);

  std::string m_Text;
  size_t m_Position = 0;
  int m_Line = 1;
  State m_State = kMain;
  ShaderErrors& m_Errors;
  ScratchStrings& m_Strings;
};

}  // namespace ShaderKit
