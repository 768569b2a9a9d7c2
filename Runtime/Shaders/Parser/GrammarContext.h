#pragma once

#include <array>
#include <memory>
#include <string>

#include "Runtime/Shaders/Parser/ParseTree.h"

class ShaderErrors;

namespace ShaderKit {

class ShaderLexer;
class ScratchStrings;

// What the grammar's actions work on during one parse.
struct GrammarContext {
  ShaderLexer* lexer = nullptr;
  ScratchStrings* strings = nullptr;
  ShaderErrors* errors = nullptr;
  ParserShader* shader = nullptr;
  ParserStateStack* states = nullptr;
  int renderer = 0;
  // The program slots of the pass being read, by program kind.
  std::array<std::unique_ptr<ParserProgram>, kProgramKindCount> programs;
  // Set while a sub-program for another platform is read: its declarations are dropped.
  bool skipSubProgram = false;
};

// 0 accepted; 1 a syntax error (reported); 2 the parser stacks would pass 10000 entries (reported).
int ParseShaderGrammar(GrammarContext& context);

}  // namespace ShaderKit
