#include "Runtime/Shaders/Parser/ShaderLexer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/Parser/ShaderGrammar.h"

namespace ShaderKit {

// ---- Scratch texts ----

ScratchStrings::ScratchStrings()
    : m_Allocator(std::make_unique<StackAllocator>(0x8000, "ALLOC_TEMP_STRINGS")) {}

ScratchStrings::~ScratchStrings() = default;

char* ScratchStrings::Copy(const char* text, size_t length) {
  auto* copy = static_cast<char*>(m_Allocator->Allocate(length + 1, 1));
  if (copy == nullptr) {
    // The lexer has no way to go on without its token texts.
    std::fputs("Shader lexer: out of memory\n", stderr);
    std::exit(2);
  }
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

void ScratchStrings::Release(char* text) {
  m_Allocator->Deallocate(text);
}

// ---- Keyword tables ----

namespace {

constexpr int kNoStateChange = -1;

}  // namespace

struct ShaderLexer::Keyword {
  const char* text;
  int code;
  int value;
  int nextState;
};

namespace {

using Keyword = ShaderLexer::Keyword;
constexpr int kMain = ShaderLexer::kMain;
constexpr int kTex = ShaderLexer::kTextureStage;

// Words of the main state, also active in the states that include it (texture generation, channel
// binding, comparison, colour mask).
const Keyword kMainWords[] = {
    {"SHADER", TOK_SHADER, 0, kNoStateChange},
    {"PASS", TOK_PASS, 0, kMain},
    {"USEPASS", TOK_USEPASS, 0, kMain},
    {"GRABPASS", TOK_GRABPASS, 0, kMain},
    {"ZTEST", TOK_ZTEST, 0, ShaderLexer::kComparison},
    {"ALPHATEST", TOK_ALPHATEST, 0, ShaderLexer::kComparison},
    {"CULL", TOK_CULL, 0, kNoStateChange},
    {"BLEND", TOK_BLEND, 0, kMain},
    {"BLENDOP", TOK_BLENDOP, 0, kMain},
    {"COLORMASK", TOK_COLORMASK, 0, ShaderLexer::kColorMask},
    {"SEPARATESPECULAR", TOK_SEPARATESPECULAR, 0, kNoStateChange},
    {"SUBSHADER", TOK_SUBSHADER, 0, kNoStateChange},
    {"COLOR", TOK_COLOR, 0, kNoStateChange},
    {"LIGHTING", TOK_LIGHTING, 0, kNoStateChange},
    {"ALPHATOMASK", TOK_ALPHATOMASK, 0, kNoStateChange},
    {"MATERIAL", TOK_MATERIAL, 0, kNoStateChange},
    {"AMBIENT", TOK_AMBIENT, 0, kNoStateChange},
    {"DIFFUSE", TOK_DIFFUSE, 0, kNoStateChange},
    {"SPECULAR", TOK_SPECULAR, 0, kNoStateChange},
    {"EMISSION", TOK_EMISSION, 0, kNoStateChange},
    {"SHININESS", TOK_SHININESS, 0, kNoStateChange},
    {"PROPERTIES", TOK_PROPERTIES, 0, kNoStateChange},
    {"RANGE", TOK_RANGE, 0, kNoStateChange},
    {"COLORMATERIAL", TOK_COLORMATERIAL, 0, ShaderLexer::kColorMaterial},
    {"ZWRITE", TOK_ZWRITE, 0, kNoStateChange},
    {"BINDCHANNELS", TOK_BINDCHANNELS, 0, kNoStateChange},
    {"BIND", TOK_BIND, 0, ShaderLexer::kChannelBinding},
    {"TAGS", TOK_TAGS, 0, kNoStateChange},
    {"FOG", TOK_FOG, 0, ShaderLexer::kFog},
    {"OFFSET", TOK_OFFSET, 0, kNoStateChange},
    {"NAME", TOK_NAME, 0, kNoStateChange},
    {"PROGRAM", TOK_PROGRAM, 0, kMain},
    {"CATEGORY", TOK_CATEGORY, 0, kNoStateChange},
    {"FALLBACK", TOK_FALLBACK, 0, kNoStateChange},
    {"DEPENDENCY", TOK_DEPENDENCY, 0, kNoStateChange},
    {"LOD", TOK_LOD, 0, kNoStateChange},
    {"SUBPROGRAM", TOK_SUBPROGRAM, 0, kMain},
    {"CUSTOMEDITOR", TOK_CUSTOMEDITOR, 0, kNoStateChange},
    {"GPUPROGRAMID", TOK_GPUPROGRAMID, 0, kNoStateChange},
    {"ON", TOK_ON, 0, kNoStateChange},
    {"TRUE", TOK_ON, 0, kNoStateChange},
    {"OFF", TOK_OFF, 0, kNoStateChange},
    {"FALSE", TOK_OFF, 0, kNoStateChange},
    {"STENCIL", TOK_STENCIL, 0, ShaderLexer::kStencil},
    {"FRONT", TOK_CULLMODE, 1, kNoStateChange},
    {"BACK", TOK_CULLMODE, 2, kNoStateChange},
    {"ZERO", TOK_BLENDFACTOR, 0, kNoStateChange},
    {"ONE", TOK_BLENDFACTOR, 1, kNoStateChange},
    {"DSTCOLOR", TOK_BLENDFACTOR, 2, kNoStateChange},
    {"SRCCOLOR", TOK_BLENDFACTOR, 3, kNoStateChange},
    {"ONEMINUSDSTCOLOR", TOK_BLENDFACTOR, 4, kNoStateChange},
    {"SRCALPHA", TOK_BLENDFACTOR, 5, kNoStateChange},
    {"ONEMINUSSRCCOLOR", TOK_BLENDFACTOR, 6, kNoStateChange},
    {"DSTALPHA", TOK_BLENDFACTOR, 7, kNoStateChange},
    {"ONEMINUSDSTALPHA", TOK_BLENDFACTOR, 8, kNoStateChange},
    {"SRCALPHASATURATE", TOK_BLENDFACTOR, 9, kNoStateChange},
    {"ONEMINUSSRCALPHA", TOK_BLENDFACTOR, 10, kNoStateChange},
    // The constant-colour factors have no device equivalent: One or Zero.
    {"CONSTANTCOLOR", TOK_BLENDFACTOR, 1, kNoStateChange},
    {"ONEMINUSCONSTANTCOLOR", TOK_BLENDFACTOR, 0, kNoStateChange},
    {"CONSTANTALPHA", TOK_BLENDFACTOR, 1, kNoStateChange},
    {"ONEMINUSCONSTANTALPHA", TOK_BLENDFACTOR, 0, kNoStateChange},
    {"ADD", TOK_BLENDOPVAL, 0, kNoStateChange},
    {"SUB", TOK_BLENDOPVAL, 1, kNoStateChange},
    {"REVSUB", TOK_BLENDOPVAL, 2, kNoStateChange},
    {"MIN", TOK_BLENDOPVAL, 3, kNoStateChange},
    {"MAX", TOK_BLENDOPVAL, 4, kNoStateChange},
    {"LOGICALCLEAR", TOK_BLENDOPVAL, 5, kNoStateChange},
    {"LOGICALSET", TOK_BLENDOPVAL, 6, kNoStateChange},
    {"LOGICALCOPY", TOK_BLENDOPVAL, 7, kNoStateChange},
    {"LOGICALCOPYINVERTED", TOK_BLENDOPVAL, 8, kNoStateChange},
    {"LOGICALNOOP", TOK_BLENDOPVAL, 9, kNoStateChange},
    {"LOGICALINVERT", TOK_BLENDOPVAL, 10, kNoStateChange},
    {"LOGICALAND", TOK_BLENDOPVAL, 11, kNoStateChange},
    {"LOGICALNAND", TOK_BLENDOPVAL, 12, kNoStateChange},
    {"LOGICALOR", TOK_BLENDOPVAL, 13, kNoStateChange},
    {"LOGICALNOR", TOK_BLENDOPVAL, 14, kNoStateChange},
    {"LOGICALXOR", TOK_BLENDOPVAL, 15, kNoStateChange},
    {"LOGICALEQUIV", TOK_BLENDOPVAL, 16, kNoStateChange},
    {"LOGICALANDREVERSE", TOK_BLENDOPVAL, 17, kNoStateChange},
    {"LOGICALANDINVERTED", TOK_BLENDOPVAL, 18, kNoStateChange},
    {"LOGICALORREVERSE", TOK_BLENDOPVAL, 19, kNoStateChange},
    {"LOGICALORINVERTED", TOK_BLENDOPVAL, 20, kNoStateChange},
};

// Words of the main and texture-stage states only (program parameters and texture dimensions).
const Keyword kMainAndTextureStageWords[] = {
    {"MATRIX", TOK_MATRIX, 0, kNoStateChange},
    {"MATRIXHALF", TOK_MATRIXHALF, 0, kNoStateChange},
    {"SETTEXTURE", TOK_SETTEXTURE, 0, kTex},
    {"FLOAT", TOK_FLOAT, 0, kNoStateChange},
    {"INT", TOK_FLOAT, 0, kNoStateChange},
    {"VECTOR", TOK_VECTOR, 0, kNoStateChange},
    {"KEYWORDS", TOK_KEYWORDS, 0, kNoStateChange},
    {"CONSTBUFFER", TOK_CONSTBUFFER, 0, kNoStateChange},
    {"BINDCB", TOK_BINDCB, 0, kNoStateChange},
    {"SETBUFFER", TOK_SETBUFFER, 0, kNoStateChange},
    {"VECTORINT", TOK_VECTORINT, 0, kNoStateChange},
    {"SCALARINT", TOK_SCALARINT, 0, kNoStateChange},
    {"VECTORBOOL", TOK_VECTORBOOL, 0, kNoStateChange},
    {"SCALARBOOL", TOK_SCALARBOOL, 0, kNoStateChange},
    {"VECTORHALF", TOK_VECTORHALF, 0, kNoStateChange},
    {"SCALARHALF", TOK_SCALARHALF, 0, kNoStateChange},
    {"VECTORSHORT", TOK_VECTORSHORT, 0, kNoStateChange},
    {"SCALARSHORT", TOK_SCALARSHORT, 0, kNoStateChange},
    {"2D", TOK_TEXDIM, 2, kTex},
    {"RECT", TOK_TEXDIM, 2, kTex},
    {"3D", TOK_TEXDIM, 3, kTex},
    {"CUBE", TOK_TEXDIM, 4, kTex},
    {"ANY", TOK_TEXDIM, 5, kTex},
};

const Keyword kTextureStageWords[] = {
    {"}", '}', 0, kMain},
    {"COMBINE", TOK_COMBINE, 0, kNoStateChange},
    {"ONE", TOK_TEX_ONE, 0, kNoStateChange},
    {"LERP", TOK_LERP, 0, kNoStateChange},
    {"DOT3", TOK_DOT3, 0, kNoStateChange},
    {"DOT3RGBA", TOK_DOT3RGBA, 0, kNoStateChange},
    {"TEXGEN", TOK_TEXGEN, 0, ShaderLexer::kTextureGeneration},
    {"LIGHTMAPMODE", TOK_LIGHTMAPMODE, 0, kNoStateChange},
    {"CONSTANTCOLOR", TOK_CONSTANTCOLOR, 0, kNoStateChange},
    {"QUAD", TOK_QUAD, 0, kNoStateChange},
    {"DOUBLE", TOK_DOUBLE, 0, kNoStateChange},
    {"BIND", TOK_BIND, 0, kNoStateChange},
    {"PREVIOUS", TOK_COMBINERSRC, 0, kNoStateChange},
    {"TEXTURE", TOK_COMBINERSRC, 1, kNoStateChange},
    {"CONSTANT", TOK_COMBINERSRC, 2, kNoStateChange},
    {"PRIMARY", TOK_COMBINERSRC, 3, kNoStateChange},
    {"PREVIOUS ALPHA", TOK_COMBINERSRC, 4, kNoStateChange},
    {"TEXTURE ALPHA", TOK_COMBINERSRC, 5, kNoStateChange},
    {"CONSTANT ALPHA", TOK_COMBINERSRC, 6, kNoStateChange},
    {"PRIMARY ALPHA", TOK_COMBINERSRC, 7, kNoStateChange},
};

const Keyword kTextureGenerationWords[] = {
    {"SPHEREMAP", TOK_TEXGENMODE, 1, kTex},  {"OBJECTLINEAR", TOK_TEXGENMODE, 2, kTex},
    {"EYELINEAR", TOK_TEXGENMODE, 3, kTex},  {"CUBEREFLECT", TOK_TEXGENMODE, 4, kTex},
    {"CUBENORMAL", TOK_TEXGENMODE, 5, kTex},
};

const Keyword kChannelWords[] = {
    {"VERTEX", TOK_CHANNEL, 1, kMain},     {"COLOR", TOK_CHANNEL, 2, kMain},
    {"COLOR0", TOK_CHANNEL, 2, kMain},     {"NORMAL", TOK_CHANNEL, 3, kMain},
    {"TEXCOORD", TOK_CHANNEL, 4, kMain},   {"TEXCOORD0", TOK_CHANNEL, 5, kMain},
    {"TEXCOORD1", TOK_CHANNEL, 6, kMain},  {"TEXCOORD2", TOK_CHANNEL, 7, kMain},
    {"TEXCOORD3", TOK_CHANNEL, 8, kMain},  {"TEXCOORD4", TOK_CHANNEL, 9, kMain},
    {"TEXCOORD5", TOK_CHANNEL, 10, kMain}, {"TEXCOORD6", TOK_CHANNEL, 11, kMain},
    {"TEXCOORD7", TOK_CHANNEL, 12, kMain}, {"ATTR0", TOK_CHANNEL, 13, kMain},
    {"ATTR1", TOK_CHANNEL, 14, kMain},     {"ATTR2", TOK_CHANNEL, 15, kMain},
    {"ATTR3", TOK_CHANNEL, 16, kMain},     {"ATTR4", TOK_CHANNEL, 17, kMain},
    {"ATTR5", TOK_CHANNEL, 18, kMain},     {"ATTR6", TOK_CHANNEL, 19, kMain},
    {"ATTR7", TOK_CHANNEL, 20, kMain},     {"ATTR8", TOK_CHANNEL, 21, kMain},
    {"ATTR9", TOK_CHANNEL, 22, kMain},     {"ATTR10", TOK_CHANNEL, 23, kMain},
    {"ATTR11", TOK_CHANNEL, 24, kMain},    {"ATTR12", TOK_CHANNEL, 25, kMain},
    {"ATTR13", TOK_CHANNEL, 26, kMain},    {"ATTR14", TOK_CHANNEL, 27, kMain},
    {"ATTR15", TOK_CHANNEL, 28, kMain},
};

// Comparison names; after ZTest and AlphaTest they lead back to the main state, inside Stencil they stay.
#define ORVEX_COMPARISON_WORDS(next)                                                                \
  {"NEVER", TOK_CMPFUNC, 1, next}, {"LESS", TOK_CMPFUNC, 2, next}, {"EQUAL", TOK_CMPFUNC, 3, next}, \
      {"LEQUAL", TOK_CMPFUNC, 4, next}, {"GREATER", TOK_CMPFUNC, 5, next},                          \
      {"NOTEQUAL", TOK_CMPFUNC, 6, next}, {"GEQUAL", TOK_CMPFUNC, 7, next}, {                       \
    "ALWAYS", TOK_CMPFUNC, 8, next                                                                  \
  }

const Keyword kComparisonWords[] = {ORVEX_COMPARISON_WORDS(kMain)};

const Keyword kColorMaterialWords[] = {
    {"EMISSION", TOK_COLORMATERIALMODE, 1, kMain},
    {"AMBIENTANDDIFFUSE", TOK_COLORMATERIALMODE, 2, kMain},
};

const Keyword kFogWords[] = {
    {"}", '}', 0, kMain},
    {"COLOR", TOK_COLOR, 0, kNoStateChange},
    {"MODE", TOK_MODE, 0, kNoStateChange},
    {"DENSITY", TOK_DENSITY, 0, kNoStateChange},
    {"RANGE", TOK_RANGE, 0, kNoStateChange},
    {"OFF", TOK_FOGMODE, 0, kNoStateChange},
    {"LINEAR", TOK_FOGMODE, 1, kNoStateChange},
    {"EXP", TOK_FOGMODE, 2, kNoStateChange},
    {"EXP2", TOK_FOGMODE, 3, kNoStateChange},
    // A byte value; the grammar reads 255 as "the render settings' fog mode" (-1).
    {"GLOBAL", TOK_FOGMODE, 255, kNoStateChange},
};

const Keyword kStencilWords[] = {
    {"}", '}', 0, kMain},
    {"REF", TOK_REF, 0, kNoStateChange},
    {"READMASK", TOK_READMASK, 0, kNoStateChange},
    {"WRITEMASK", TOK_WRITEMASK, 0, kNoStateChange},
    {"COMP", TOK_COMP, 0, kNoStateChange},
    {"COMPFRONT", TOK_COMPFRONT, 0, kNoStateChange},
    {"COMPBACK", TOK_COMPBACK, 0, kNoStateChange},
    ORVEX_COMPARISON_WORDS(kNoStateChange),
    {"PASS", TOK_SPASS, 0, kNoStateChange},
    {"FAIL", TOK_SFAIL, 0, kNoStateChange},
    {"ZFAIL", TOK_ZFAIL, 0, kNoStateChange},
    {"PASSFRONT", TOK_PASSFRONT, 0, kNoStateChange},
    {"FAILFRONT", TOK_FAILFRONT, 0, kNoStateChange},
    {"ZFAILFRONT", TOK_ZFAILFRONT, 0, kNoStateChange},
    {"PASSBACK", TOK_PASSBACK, 0, kNoStateChange},
    {"FAILBACK", TOK_FAILBACK, 0, kNoStateChange},
    {"ZFAILBACK", TOK_ZFAILBACK, 0, kNoStateChange},
    {"KEEP", TOK_STENCILOP, 0, kNoStateChange},
    {"ZERO", TOK_STENCILOP, 1, kNoStateChange},
    {"REPLACE", TOK_STENCILOP, 2, kNoStateChange},
    {"INCRSAT", TOK_STENCILOP, 3, kNoStateChange},
    {"DECRSAT", TOK_STENCILOP, 4, kNoStateChange},
    {"INVERT", TOK_STENCILOP, 5, kNoStateChange},
    {"INCRWRAP", TOK_STENCILOP, 6, kNoStateChange},
    {"DECRWRAP", TOK_STENCILOP, 7, kNoStateChange},
};

#undef ORVEX_COMPARISON_WORDS

// The directive words must beat the identifier rule, which also reads '#'.
enum Directive { kLineDirective = 1, kWarningDirective, kErrorDirective };
const Keyword kDirectiveWords[] = {
    {"#LINE", 0, kLineDirective, kNoStateChange},
    {"#WARNING", 0, kWarningDirective, kNoStateChange},
    {"#ERROR", 0, kErrorDirective, kNoStateChange},
};

struct KeywordList {
  const Keyword* begin;
  const Keyword* end;
};

template <size_t N>
KeywordList List(const Keyword (&words)[N]) {
  return {words, words + N};
}

bool IsIdentifierStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsIdentifierChar(char c) {
  return IsIdentifierStart(c) || IsDigit(c);
}
char ToUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsLineBreakChar(char c) {
  return c == '\r' || c == '\n';
}

// Rules other than keywords, in the order they win ties.
enum LexicalRule {
  kRuleKeyword,
  kRuleIdentifier,
  kRuleString,
  kRuleBracketName,
  kRuleNumber,
  kRuleBlanks,
  kRuleLineComment,
  kRuleLineBreak,
  kRuleBlockComment,
  kRuleColorMask,
  kRuleSkipCharacter,
  kRuleCharacter,
};

}  // namespace

ShaderLexer::ShaderLexer(const char* text, size_t length, ShaderErrors& errors, ScratchStrings& strings)
    : m_Text(text, length), m_Errors(errors), m_Strings(strings) {}

void ShaderLexer::ReportParseError(const char* message) {
  m_Errors.AddError(FormatString("Parse error: %s", message), m_Line, false);
}

bool ShaderLexer::IncludesMainRules() const {
  return m_State == kMain || m_State == kTextureGeneration || m_State == kChannelBinding ||
         m_State == kComparison || m_State == kColorMask;
}

size_t ShaderLexer::MatchKeyword(const char* keyword) const {
  size_t i = 0;
  for (; keyword[i] != '\0'; ++i)
    if (ToUpper(Peek(i)) != keyword[i] || Peek(i) == '\0') return 0;
  return i;
}

size_t ShaderLexer::MatchIdentifier() const {
  if (!IsIdentifierStart(Peek())) return 0;
  size_t length = 1;
  while (IsIdentifierChar(Peek(length)))
    ++length;
  return length;
}

size_t ShaderLexer::MatchNumber() const {
  size_t i = Peek() == '-' ? 1 : 0;
  const size_t start = i;
  while (IsDigit(Peek(i)))
    ++i;
  if (i > start) {
    if (Peek(i) == '.') {
      ++i;
      while (IsDigit(Peek(i)))
        ++i;
    }
    return i;
  }
  if (Peek(i) != '.' || !IsDigit(Peek(i + 1))) return 0;
  i += 1;
  while (IsDigit(Peek(i)))
    ++i;
  return i;
}

size_t ShaderLexer::MatchString() const {
  if (Peek() != '"') return 0;
  const size_t close = m_Text.find('"', m_Position + 1);
  return close == std::string::npos ? 0 : close - m_Position + 1;
}

size_t ShaderLexer::MatchBracketName() const {
  if (Peek() != '[' || !IsIdentifierStart(Peek(1))) return 0;
  for (size_t i = 2;; ++i) {
    const char c = Peek(i);
    if (c == ']') return i + 1;
    if (c == '\0' || IsLineBreakChar(c)) return 0;
  }
}

size_t ShaderLexer::MatchColorMaskLetters() const {
  size_t length = 0;
  for (char c = ToUpper(Peek()); c == 'R' || c == 'G' || c == 'B' || c == 'A' || c == '0';
       c = ToUpper(Peek(length)))
    ++length;
  return length;
}

size_t ShaderLexer::MatchLineBreak() const {
  const char c = Peek();
  if (!IsLineBreakChar(c)) return 0;
  const char next = Peek(1);
  return IsLineBreakChar(next) && next != c ? 2 : 1;
}

ShaderLexer::Match ShaderLexer::LongestMatch() const {
  Match best;
  auto consider = [&](size_t length, int rule, const Keyword* keyword) {
    if (length > best.length) best = {length, keyword, rule};
  };
  auto considerWords = [&](KeywordList words) {
    for (const Keyword* word = words.begin; word != words.end; ++word)
      consider(MatchKeyword(word->text), kRuleKeyword, word);
  };

  if (m_State == kColorMaterial) {
    considerWords(List(kColorMaterialWords));
    consider(1, kRuleSkipCharacter, nullptr);
    return best;
  }
  switch (m_State) {
    case kTextureStage:
      considerWords(List(kTextureStageWords));
      break;
    case kFog:
      considerWords(List(kFogWords));
      break;
    case kStencil:
      considerWords(List(kStencilWords));
      break;
    case kTextureGeneration:
      considerWords(List(kTextureGenerationWords));
      break;
    case kChannelBinding:
      considerWords(List(kChannelWords));
      break;
    case kComparison:
      considerWords(List(kComparisonWords));
      break;
    case kColorMask:
      consider(MatchColorMaskLetters(), kRuleColorMask, nullptr);
      break;
    default:
      break;
  }
  if (IncludesMainRules()) considerWords(List(kMainWords));
  if (m_State == kMain || m_State == kTextureStage) considerWords(List(kMainAndTextureStageWords));
  considerWords(List(kDirectiveWords));

  consider(MatchIdentifier(), kRuleIdentifier, nullptr);
  consider(MatchString(), kRuleString, nullptr);
  consider(MatchBracketName(), kRuleBracketName, nullptr);
  consider(MatchNumber(), kRuleNumber, nullptr);
  size_t blanks = 0;
  while (IsBlank(Peek(blanks)))
    ++blanks;
  consider(blanks, kRuleBlanks, nullptr);
  if (Peek() == '/' && Peek(1) == '/') {
    const size_t end = m_Text.find_first_of("\r\n", m_Position);
    consider((end == std::string::npos ? m_Text.size() : end) - m_Position, kRuleLineComment, nullptr);
  }
  consider(MatchLineBreak(), kRuleLineBreak, nullptr);
  if (Peek() == '/' && Peek(1) == '*') consider(2, kRuleBlockComment, nullptr);
  consider(1, kRuleCharacter, nullptr);
  return best;
}

int ShaderLexer::TextToken(int code, size_t skipFront, size_t length, TokenValue& value) {
  value.text = m_Strings.Copy(m_Text.data() + m_Position + skipFront, length);
  return code;
}

int ShaderLexer::NextToken(TokenValue& value) {
  for (;;) {
    if (AtEnd()) return 0;
    const Match match = LongestMatch();
    const size_t start = m_Position;
    int token = -1;
    switch (match.rule) {
      case kRuleKeyword:
        m_Position += match.length;
        if (match.keyword->code == 0) {  // a directive
          if (match.keyword->value == kLineDirective) {
            ReadLineDirective();
          } else if (!ReadMessageDirective(match.keyword->value == kWarningDirective)) {
            return 0;
          }
          continue;
        }
        if (match.keyword->nextState != kNoStateChange)
          m_State = static_cast<State>(match.keyword->nextState);
        value.intValue = match.keyword->value;
        return match.keyword->code;
      case kRuleIdentifier:
        token = TextToken(TOK_ID, 0, match.length, value);
        break;
      case kRuleString:
        token = TextToken(TOK_STRING, 1, match.length - 2, value);
        for (size_t i = start; i < start + match.length; ++i)
          if (m_Text[i] == '\n') ++m_Line;
        break;
      case kRuleBracketName:
        token = TextToken(TOK_BRACKETNAME, 1, match.length - 2, value);
        break;
      case kRuleNumber:
        value.floatValue = StringToFloat(std::string(m_Text, start, match.length).c_str());
        token = TOK_NUMBER;
        break;
      case kRuleColorMask: {
        int mask = 0;
        for (size_t i = 0; i < match.length; ++i) {
          switch (ToUpper(m_Text[start + i])) {
            case 'R':
              mask |= 8;
              break;
            case 'G':
              mask |= 4;
              break;
            case 'B':
              mask |= 2;
              break;
            case 'A':
              mask |= 1;
              break;
            default:
              break;
          }
        }
        value.intValue = mask;
        m_State = kMain;
        token = TOK_COLORMASKVAL;
        break;
      }
      case kRuleLineBreak:
        ++m_Line;
        break;
      case kRuleBlockComment:
        m_Position += match.length;
        if (!SkipBlockComment()) return 0;
        continue;
      case kRuleCharacter:
        token = static_cast<unsigned char>(m_Text[start]);
        break;
      default:  // blanks, line comments, skipped characters
        break;
    }
    m_Position = start + match.length;
    if (token >= 0) return token;
  }
}

bool ShaderLexer::SkipBlockComment() {
  int depth = 1;
  for (;;) {
    if (AtEnd()) {
      ReportParseError("Block comment not closed (EOF in comment)");
      return false;
    }
    const char c = m_Text[m_Position++];
    if (c == '\n') {
      ++m_Line;
    } else if (c == '\r') {
      ++m_Line;
      if (!AtEnd() && m_Text[m_Position++] == '\r') ++m_Line;
    } else if (c == '*') {
      while (Peek() == '*')
        ++m_Position;
      if (AtEnd()) continue;
      const char next = m_Text[m_Position++];
      if (next != '/') continue;
      if (--depth == 0) return true;
      if (!AtEnd() && m_Text[m_Position++] == '*') ++depth;
    } else if (c == '/') {
      if (AtEnd()) continue;
      if (m_Text[m_Position++] == '*') ++depth;
    }
  }
}

void ShaderLexer::ReadLineDirective() {
  constexpr int kMaxDigits = 255;
  int digits = 0;
  int line = 0;
  for (char c = Peek(); IsBlank(c) || IsDigit(c); c = Peek()) {
    ++m_Position;
    if (!IsDigit(c) || digits == kMaxDigits) continue;
    ++digits;
    const int digit = c - '0';
    line = line > (INT_MAX - digit) / 10 ? INT_MAX : line * 10 + digit;
  }
  if (!AtEnd()) ++m_Position;  // the character that ended the number
  m_Line = line;
}

bool ShaderLexer::ReadMessageDirective(bool warning) {
  const char* unterminated = warning ? "#warning not terminated" : "#error not terminated";
  while (IsBlank(Peek()))
    ++m_Position;
  if (AtEnd() || IsLineBreakChar(Peek())) {
    ReportParseError(unterminated);
    return false;
  }
  const size_t start = m_Position;
  while (!AtEnd() && !IsLineBreakChar(Peek()))
    ++m_Position;
  if (AtEnd()) {
    ReportParseError(unterminated);
    return false;
  }
  const std::string message(m_Text, start, m_Position - start);
  ++m_Position;  // the line break, not counted
  m_Errors.AddError(message, m_Line, warning);
  return true;
}

}  // namespace ShaderKit
