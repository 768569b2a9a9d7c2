#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/Parser/ShaderGrammar.h"
#include "Runtime/Shaders/Parser/ShaderLexer.h"

namespace ShaderKit {
namespace {

// A token as the tests compare it: its code and the value it carries (text, number or small integer).
struct Token {
  int code;
  std::string text;
  float number = 0;
  int value = 0;
  friend bool operator==(const Token&, const Token&) = default;
};

std::ostream& operator<<(std::ostream& out, const Token& t) {
  return out << "{" << t.code << " '" << t.text << "' " << t.number << " " << t.value << "}";
}

Token Word(int code, int value = 0) {
  return {code, "", 0, value};
}
Token Text(int code, const char* text) {
  return {code, text, 0, 0};
}
Token Number(float number) {
  return {TOK_NUMBER, "", number, 0};
}
Token Char(char c) {
  return {static_cast<unsigned char>(c), "", 0, 0};
}

struct LexerRun {
  std::vector<Token> tokens;
  std::vector<int> lines;  // the line after each token
  ShaderErrors errors;
};

LexerRun Lex(const std::string& source) {
  LexerRun run;
  ScratchStrings strings;
  ShaderLexer lexer(source.data(), source.size(), run.errors, strings);
  for (;;) {
    TokenValue value{};
    const int code = lexer.NextToken(value);
    if (code == 0) break;
    Token token = Word(code);
    if (code == TOK_ID || code == TOK_STRING || code == TOK_BRACKETNAME) {
      token.text = value.text;
      strings.Release(value.text);
    } else if (code == TOK_NUMBER) {
      token.number = value.floatValue;
    } else if (code >= 258) {
      token.value = value.intValue;
    }
    run.tokens.push_back(token);
    run.lines.push_back(lexer.CurrentLine());
  }
  return run;
}

TEST(ShaderLexerTests, WordsMeanWhatTheirContextSays) {
  struct Case {
    const char* source;
    std::vector<Token> tokens;
  };
  const Case cases[] = {
      {"subshader SubShader SUBSHADER SubShaders",
       {Word(TOK_SUBSHADER), Word(TOK_SUBSHADER), Word(TOK_SUBSHADER), Text(TOK_ID, "SubShaders")}},
      {"One", {Word(TOK_BLENDFACTOR, 1)}},
      {"SetTexture [_T] { combine One - texture }",
       {Word(TOK_SETTEXTURE), Text(TOK_BRACKETNAME, "_T"), Char('{'), Word(TOK_COMBINE), Word(TOK_TEX_ONE),
        Char('-'), Word(TOK_COMBINERSRC, 1), Char('}')}},
      {"Zero Stencil { Zero } Zero",
       {Word(TOK_BLENDFACTOR, 0), Word(TOK_STENCIL), Char('{'), Word(TOK_STENCILOP, 1), Char('}'),
        Word(TOK_BLENDFACTOR, 0)}},
      {"ZTest LEqual LEqual", {Word(TOK_ZTEST), Word(TOK_CMPFUNC, 4), Text(TOK_ID, "LEqual")}},
      // A bracketed value leaves the comparison context open, with the main words still working.
      {"ZTest [_Z] Blend Less",
       {Word(TOK_ZTEST), Text(TOK_BRACKETNAME, "_Z"), Word(TOK_BLEND), Text(TOK_ID, "Less")}},
      {"ColorMask RGB ColorMask 0 ColorMask [_M] Cull ba",
       {Word(TOK_COLORMASK), Word(TOK_COLORMASKVAL, 14), Word(TOK_COLORMASK), Word(TOK_COLORMASKVAL, 0),
        Word(TOK_COLORMASK), Text(TOK_BRACKETNAME, "_M"), Word(TOK_CULL), Word(TOK_COLORMASKVAL, 3)}},
      {"Fog { Mode Exp2 Mode global Color (1,2,3,4) } Off",
       {Word(TOK_FOG), Char('{'), Word(TOK_MODE), Word(TOK_FOGMODE, 3), Word(TOK_MODE),
        Word(TOK_FOGMODE, 255), Word(TOK_COLOR), Char('('), Number(1), Char(','), Number(2), Char(','),
        Number(3), Char(','), Number(4), Char(')'), Char('}'), Word(TOK_OFF)}},
      {"Bind \"normal\" color Color",
       {Word(TOK_BIND), Text(TOK_STRING, "normal"), Word(TOK_CHANNEL, 2), Word(TOK_COLOR)}},
      {"Bind \"v\" ATTR15 TexCoord3",
       {Word(TOK_BIND), Text(TOK_STRING, "v"), Word(TOK_CHANNEL, 28), Text(TOK_ID, "TexCoord3")}},
      {"ColorMaterial ! x AmbientAndDiffuse Emission",
       {Word(TOK_COLORMATERIAL), Word(TOK_COLORMATERIALMODE, 2), Word(TOK_EMISSION)}},
      {"SetTexture [_A] { texGen CubeNormal Previous Alpha Previous  Alpha }",
       {Word(TOK_SETTEXTURE), Text(TOK_BRACKETNAME, "_A"), Char('{'), Word(TOK_TEXGEN),
        Word(TOK_TEXGENMODE, 5), Word(TOK_COMBINERSRC, 4), Word(TOK_COMBINERSRC, 0), Text(TOK_ID, "Alpha"),
        Char('}')}},
      {"_Tex (\"t\", 2D) Color",
       {Text(TOK_ID, "_Tex"), Char('('), Text(TOK_STRING, "t"), Char(','), Word(TOK_TEXDIM, 2), Char(')'),
        Text(TOK_ID, "Color")}},
      {"-0.5 1e5 +1 .25 3.",
       {Number(-0.5f), Number(1), Text(TOK_ID, "e5"), Char('+'), Number(1), Number(0.25f), Number(3)}},
      {"[a b] [1]", {Text(TOK_BRACKETNAME, "a b"), Char('['), Number(1), Char(']')}},
      {"On true FALSE Front back",
       {Word(TOK_ON), Word(TOK_ON), Word(TOK_OFF), Word(TOK_CULLMODE, 1), Word(TOK_CULLMODE, 2)}},
      {"a/*x/*y*/z*/b // c\nd", {Text(TOK_ID, "a"), Text(TOK_ID, "b"), Text(TOK_ID, "d")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const LexerRun run = Lex(c.source);
    EXPECT_EQ(run.tokens, c.tokens);
    EXPECT_TRUE(run.errors.Empty());
  }
}

TEST(ShaderLexerTests, CountsLinesAndObeysLineDirectives) {
  const LexerRun run = Lex("a\r\nb\n\rc\rd\n\"x\ny\" e\n#line 40\nf\n#line 9 9\ng /* \n */ h #line\ni");
  const std::vector<int> expected = {1, 2, 3, 4, 6, 6, 40, 99, 100, 0};
  EXPECT_EQ(run.lines, expected);
}

TEST(ShaderLexerTests, LineDirectiveSaturates) {
  const LexerRun run = Lex("#line " + std::string(300, '9') + "\nx");
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0], 2147483647);
}

TEST(ShaderLexerTests, DirectivesAddMessagesAndUnterminatedOnesEndTheInput) {
  struct Case {
    const char* source;
    size_t tokens;
    const char* message;
    bool warning;
    int line;
  };
  const Case cases[] = {
      {"a\n#warning  look out\nb", 2, "look out", true, 2},
      {"#error broken\nb", 1, "broken", false, 1},
      {"a #warning\nb", 1, "Parse error: #warning not terminated", false, 1},
      {"a #error no end", 1, "Parse error: #error not terminated", false, 1},
      {"a\n/* /* */ b", 1, "Parse error: Block comment not closed (EOF in comment)", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const LexerRun run = Lex(c.source);
    EXPECT_EQ(run.tokens.size(), c.tokens);
    ASSERT_EQ(run.errors.GetErrors().size(), 1u);
    const ShaderError& error = *run.errors.GetErrors().begin();
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.warning, c.warning);
    EXPECT_EQ(error.line, c.line);
  }
}

TEST(ShaderLexerTests, EndsAtTheBufferOrAtANulByte) {
  const std::string source("a b\0c", 5);
  const LexerRun run = Lex(source.substr(0, 3));
  EXPECT_EQ(run.tokens.size(), 2u);
  EXPECT_EQ(Lex(source).tokens.size(), 2u);
}

}  // namespace
}  // namespace ShaderKit
