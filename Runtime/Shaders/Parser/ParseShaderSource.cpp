#include "Runtime/Shaders/Parser/ParseShaderSource.h"

#include <cstring>

#include "Runtime/Shaders/Parser/GrammarContext.h"
#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/Parser/ShaderLexer.h"

namespace ShaderKit {
namespace {

// Platform names of the renderers that filter sub-programs; the others keep every sub-program.
const char* PlatformName(int renderer) {
  switch (renderer) {
    case 0:
      return "opengl";
    case 1:
      return "d3d9";
    case 2:
      return "d3d11";
    case 3:
      return "ps3";
    case 6:
      return "xbox360";
    case 8:
      return "gles ";  // the blank keeps "glesdesktop " labels from matching
    case 9:
      return "flash";
    case 10:
      return "glesdesktop ";
    case 12:
      return "psp2";
    case 13:
      return "ps4";
    case 14:
      return "xboxone";
    default:
      return nullptr;
  }
}

}  // namespace

std::string& CurrentShaderName() {
  static std::string name;
  return name;
}

bool IsSubProgramExcluded(int renderer, const char* label) {
  const char* platform = PlatformName(renderer);
  if (label == nullptr || platform == nullptr) return false;
  return std::strstr(label, platform) == nullptr;
}

std::unique_ptr<ParserShader> ParseShaderSource(const char* text, size_t length, int renderer,
                                                ShaderErrors& errors) {
  if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    text += 3;
    length -= 3;
  }
  ParserState defaults;
  defaults.SetShaderDefaults();
  CurrentShaderName().clear();
  CurrentShaderName().reserve(99);

  auto shader = std::make_unique<ParserShader>();
  ParserStateStack states;
  states.PushBottom(&defaults);
  ScratchStrings strings;
  ShaderLexer lexer(text, length, errors, strings);

  GrammarContext context;
  context.lexer = &lexer;
  context.strings = &strings;
  context.errors = &errors;
  context.shader = shader.get();
  context.states = &states;
  context.renderer = renderer;
  const int result = ParseShaderGrammar(context);
  // Scopes a failed parse left open are freed with the stack; the default scope is the caller's.
  states.Reset();
  if (result != 0) return nullptr;
  return shader;
}

}  // namespace ShaderKit
