/* The shader-kit language: an LALR(1) grammar whose actions build the parse tree (ParseTree.h) directly.
   Token numbers 258-359 are fixed; the lexer (ShaderLexer.cpp) returns them through the generated header. */

%code requires {
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Shaders/Parser/GrammarContext.h"
#include "Runtime/Shaders/Parser/ParseTree.h"

namespace ShaderKit {
using PassList = std::vector<std::unique_ptr<ParserBasePass>>;
using FloatVector4 = std::array<float, 4>;

// One word per stack entry: a pointer, an int, a float, a token text or a whole value reference.
union GrammarValue {
  GrammarValue() : pointer(nullptr) {}
  void* pointer;
  int ival;
  float fval;
  uint32_t word;
  char* text;
  ValueRef value;
  ColorRef* color;
  FloatVector4* vector4;
  std::vector<std::string>* strings;
  TagMap* tags;
  ParserChannelBindings* bindings;
  ParserTextureStage* stage;
  std::vector<ParserTextureStage>* stages;
  ParserTextureAttributes* textureAttributes;
  ParserProgram* program;
  ParserSubProgram* subProgram;
  ParserBasePass* pass;
  ParserGrabPass* grabPass;
  PassList* passes;
  ParserSubShader* subShader;
};
static_assert(sizeof(GrammarValue) == sizeof(void*), "one word per stack entry");
}  // namespace ShaderKit

#define SHADERKIT_YYSTYPE ShaderKit::GrammarValue
#define SHADERKIT_YYSTYPE_IS_DECLARED 1
#define SHADERKIT_YYSTYPE_IS_TRIVIAL 1
}

%code {
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/Parser/NumberConversion.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/Parser/ShaderLexer.h"
#include "Runtime/Shaders/Parser/TagRegistry.h"

namespace ShaderKit {
namespace {

// A token text as a string; the scratch copy is released.
std::string Take(GrammarContext& ctx, char* text) {
  std::string result(text);
  ctx.strings->Release(text);
  return result;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

int PropertyID(GrammarContext& ctx, char* text) {
  const int id = FastPropertyName().Init(text);
  ctx.strings->Release(text);
  return id;
}

ParserState& Top(GrammarContext& ctx) {
  return ctx.states->Top();
}

// Closing a Material, Fog or Stencil block: the scratch scope's fields go to the scope below it.
template <class Copy>
void CloseScratchBlock(GrammarContext& ctx, Copy copy) {
  copy(ctx.states->BelowTop(), ctx.states->Top());
  ctx.states->Pop();
}

int ProgramKindFromText(const std::string& kind) {
  static const char* const kKinds[] = {"vp", "fp", "gp", "hp", "dp"};
  for (int i = 0; i < 5; ++i)
    if (kind == kKinds[i]) return i + 1;
  return kProgramNone;
}

void AddProgram(GrammarContext& ctx, const std::string& kind, ParserProgram* program) {
  std::unique_ptr<ParserProgram> owned(program);
  const int slot = ProgramKindFromText(kind);
  const int line = ctx.lexer->CurrentLine();
  if (slot == kProgramNone) {
    ctx.errors->AddError("Shader program had errors", line, false);
    return;
  }
  if (ctx.programs[slot] != nullptr)
    ctx.errors->AddError(FormatString("Shader program of type '%s' already exists", kind.c_str()), line, false);
  ctx.programs[slot] = std::move(owned);
}

// A constant of a sub-program: scalar forms hold one component, vector forms the trailing count (4 when
// none is given).
void AddValueParam(GrammarContext& ctx, ParserSubProgram* record, int type, float index, char* name, int count) {
  const std::string text = Take(ctx, name);
  if (record != nullptr) record->AddVectorParam(type, TruncateToInt(index), count, text);
}

void AddMatrixParam(GrammarContext& ctx, ParserSubProgram* record, int type, float index, char* name, int rows) {
  const std::string text = Take(ctx, name);
  if (record != nullptr) record->AddMatrixParam(type, TruncateToInt(index), text, rows);
}

ValueRef Literal(float value) {
  return ValueRef::Literal(value);
}

}  // namespace
}  // namespace ShaderKit

using namespace ShaderKit;

int shaderkit_yylex(SHADERKIT_YYSTYPE* value, GrammarContext& ctx);
void shaderkit_yyerror(GrammarContext& ctx, const char* message);
}

%define api.prefix {shaderkit_yy}
%define api.token.prefix {TOK_}
%define api.pure full
%define parse.error simple
%parse-param {ShaderKit::GrammarContext& ctx}
%lex-param {ShaderKit::GrammarContext& ctx}

%token SHADER 258 PASS 259 USEPASS 260 GRABPASS 261 MATRIX 262 MATRIXHALF 263 ZTEST 264 ALPHATEST 265
%token CULL 266 BLEND 267 BLENDOP 268 COLORMASK 269 SEPARATESPECULAR 270 COMBINE 271 TEX_ONE 272 LERP 273
%token DOT3 274 DOT3RGBA 275 SETTEXTURE 276 SUBSHADER 277 TEXGEN 278 LIGHTMAPMODE 279 COLOR 280
%token CONSTANTCOLOR 281 LIGHTING 282 ALPHATOMASK 283 MATERIAL 284 AMBIENT 285 DIFFUSE 286 SPECULAR 287
%token EMISSION 288 SHININESS 289 PROPERTIES 290 FLOAT 291 RANGE 292 VECTOR 293 COLORMATERIAL 294 ZWRITE 295
%token QUAD 296 DOUBLE 297 BINDCHANNELS 298 BIND 299 TAGS 300 FOG 301 OFFSET 302 NAME 303 KEYWORDS 304
%token PROGRAM 305 CATEGORY 306 FALLBACK 307 DEPENDENCY 308 LOD 309 SUBPROGRAM 310 CUSTOMEDITOR 311
%token GPUPROGRAMID 312 CONSTBUFFER 313 BINDCB 314 SETBUFFER 315 VECTORINT 316 SCALARINT 317 VECTORBOOL 318
%token SCALARBOOL 319 VECTORHALF 320 SCALARHALF 321 VECTORSHORT 322 SCALARSHORT 323 DENSITY 324 MODE 325
%token ON 326 OFF 327 STENCIL 328 REF 329 READMASK 330 WRITEMASK 331 COMP 332 SPASS 333 SFAIL 334 ZFAIL 335
%token COMPFRONT 336 PASSFRONT 337 FAILFRONT 338 ZFAILFRONT 339 COMPBACK 340 PASSBACK 341 FAILBACK 342
%token ZFAILBACK 343
%token <text> ID 344 STRING 345 BRACKETNAME 346
%token <fval> NUMBER 347
%token <ival> CULLMODE 348 BLENDFACTOR 349 BLENDOPVAL 350 CMPFUNC 351 TEXGENMODE 352 COLORMASKVAL 353
%token <ival> CHANNEL 354 FOGMODE 355 COMBINERSRC 356 TEXDIM 357 COLORMATERIALMODE 358 STENCILOP 359

%type <subShader> subShader
%type <passes> passList
%type <pass> pass
%type <grabPass> grabPassBody
%type <strings> propertyAttributes keywordList
%type <textureAttributes> textureOptions
%type <vector4> vectorLiteral
%type <tags> tagList
%type <bindings> bindList
%type <stages> textureStages
%type <stage> textureStage stageCommands
%type <program> programList
%type <subProgram> subProgramBody
%type <word> combiner
%type <ival> combinerSource combinerScale combinerOp onOff
%type <value> value blendFactor blendOperation colorMaskValue compareValue stencilOpValue cullValue switchValue
%type <color> color

%destructor { ctx.strings->Release($$); } <text>
%destructor { delete $$; } <subShader> <passes> <pass> <grabPass> <strings> <textureAttributes> <vector4>
%destructor { delete $$; } <tags> <bindings> <stages> <stage> <program> <subProgram> <color>

%start shader

%%

/* ---- Shader structure ---- */

shader
  : SHADER STRING
      {
        CurrentShaderName() = Take(ctx, $2);
        ctx.shader->name = CurrentShaderName();
      }
    '{' propertiesBlock shaderItems '}'
  ;

shaderItems
  : %empty
  | shaderItems category
  | shaderItems subShader { ctx.shader->subShaders.emplace_back($2); }
  | shaderItems fallbackOrDependency
  | shaderItems customEditor
  ;

category
  : CATEGORY '{' { ctx.states->Push(); } stateCommands shaderItems '}' { ctx.states->Pop(); }
  ;

subShader
  : SUBSHADER '{' { ctx.states->Push(); } passList '}'
      {
        $$ = new ParserSubShader;
        $$->tags = Top(ctx).tags;
        $$->lod = Top(ctx).lod;
        $$->passes = std::move(*$4);
        delete $4;
        ctx.states->Pop();
      }
  ;

fallbackOrDependency
  : FALLBACK STRING { ctx.shader->fallback = Take(ctx, $2); }
  | FALLBACK STRING ',' NUMBER { ctx.shader->fallback = Take(ctx, $2); }
  | FALLBACK OFF { ctx.shader->fallbackOff = true; }
  | DEPENDENCY STRING '=' STRING
      {
        std::string name = Take(ctx, $2);
        ctx.shader->dependencies.emplace_back(std::move(name), Take(ctx, $4));
      }
  ;

customEditor
  : CUSTOMEDITOR STRING { ctx.shader->customEditor = Take(ctx, $2); }
  ;

/* State commands between passes change the sub-shader scope for the passes after them. */
passList
  : stateCommands pass { $$ = new PassList; $$->emplace_back($2); }
  | passList stateCommands pass { $$ = $1; $$->emplace_back($3); }
  ;

pass
  : PASS '{'
      {
        ctx.states->Push();
        for (auto& slot : ctx.programs) slot.reset();
      }
    stateCommands textureStages '}'
      {
        auto* pass = new ParserPass;
        pass->state = Top(ctx);
        pass->programs = std::move(ctx.programs);
        pass->textureStages = std::move(*$5);
        delete $5;
        ctx.states->Pop();
        $$ = pass;
      }
  | GRABPASS '{' grabPassBody '}' { $$ = $3; }
  | USEPASS STRING
      {
        auto* pass = new ParserUsePass;
        pass->name = Take(ctx, $2);
        $$ = pass;
      }
  ;

grabPassBody
  : %empty { $$ = new ParserGrabPass; }
  | grabPassBody TAGS '{' tagList '}' { $$ = $1; $$->tags.insert($4->begin(), $4->end()); delete $4; }
  | grabPassBody NAME STRING { $$ = $1; $$->name = Upper(Take(ctx, $3)); }
  | grabPassBody STRING { $$ = $1; $$->textureName = Take(ctx, $2); }
  ;

/* ---- Properties ---- */

propertiesBlock
  : %empty
  | PROPERTIES '{' propertyList '}'
  ;

propertyList
  : %empty
  | propertyList propertyAttributes ID '(' STRING ',' COLOR ')' '=' vectorLiteral
      {
        std::string name = Take(ctx, $3);
        ctx.shader->AddColorProperty(name, Take(ctx, $5), *$2, *$10);
        delete $2;
        delete $10;
      }
  | propertyList propertyAttributes ID '(' STRING ',' FLOAT ')' '=' vectorLiteral
      {
        std::string name = Take(ctx, $3);
        ctx.shader->AddVectorProperty(name, Take(ctx, $5), *$2, *$10);
        delete $2;
        delete $10;
      }
  | propertyList propertyAttributes ID '(' STRING ',' VECTOR ')' '=' vectorLiteral
      {
        std::string name = Take(ctx, $3);
        ctx.shader->AddVectorProperty(name, Take(ctx, $5), *$2, *$10);
        delete $2;
        delete $10;
      }
  | propertyList propertyAttributes ID '(' STRING ',' FLOAT ')' '=' NUMBER
      {
        std::string name = Take(ctx, $3);
        ctx.shader->AddFloatProperty(name, Take(ctx, $5), *$2, $10);
        delete $2;
      }
  | propertyList propertyAttributes ID '(' STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
      {
        std::string name = Take(ctx, $3);
        ctx.shader->AddRangeProperty(name, Take(ctx, $5), *$2, $15, $9, $11);
        delete $2;
      }
  | propertyList propertyAttributes ID '(' STRING ',' TEXDIM ')' '=' STRING
      {
        ParserTextureAttributes texture;
        texture.defaultTextureName = Take(ctx, $10);
        texture.dimension = $7;
        std::string name = Take(ctx, $3);
        ctx.shader->AddTextureProperty(name, Take(ctx, $5), *$2, texture);
        delete $2;
      }
  | propertyList propertyAttributes ID '(' STRING ',' TEXDIM ')' '=' STRING '{' textureOptions '}'
      {
        $12->defaultTextureName = Take(ctx, $10);
        $12->dimension = $7;
        std::string name = Take(ctx, $3);
        ctx.shader->AddTextureProperty(name, Take(ctx, $5), *$2, *$12);
        delete $2;
        delete $12;
      }
  ;

propertyAttributes
  : %empty { $$ = new std::vector<std::string>; }
  | propertyAttributes BRACKETNAME { $$ = $1; $$->push_back(Take(ctx, $2)); }
  ;

textureOptions
  : %empty { $$ = new ParserTextureAttributes; }
  | textureOptions TEXDIM { $$ = $1; $$->dimension = $2; }
  | textureOptions TEXGEN TEXGENMODE { $$ = $1; $$->texGenMode = $3; }
  | textureOptions MATRIX BRACKETNAME { $$ = $1; $$->matrixName = Take(ctx, $3); }
  | textureOptions LIGHTMAPMODE { $$ = $1; }
  ;

vectorLiteral
  : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = new FloatVector4{$2, $4, $6, $8}; }
  | '(' NUMBER ',' NUMBER ',' NUMBER ')' { $$ = new FloatVector4{$2, $4, $6, 1.0f}; }
  ;

/* ---- State commands (each writes the innermost scope) ---- */

stateCommands
  : %empty
  | stateCommands LOD NUMBER { Top(ctx).lod = TruncateToInt($3); }
  | stateCommands NAME STRING { Top(ctx).name = Upper(Take(ctx, $3)); }
  | stateCommands TAGS '{' tagList '}' { Top(ctx).tags.insert($4->begin(), $4->end()); delete $4; }
  | stateCommands BINDCHANNELS '{' bindList '}' { Top(ctx).channels.Merge(*$4); delete $4; }
  | stateCommands MATERIAL '{' materialCommands '}'
      {
        CloseScratchBlock(ctx, [](ParserState& to, const ParserState& from) {
          to.diffuse = from.diffuse;
          to.ambient = from.ambient;
          to.specular = from.specular;
          to.emission = from.emission;
          to.shininess = from.shininess;
        });
      }
  | stateCommands FOG '{' fogCommands '}'
      {
        CloseScratchBlock(ctx, [](ParserState& to, const ParserState& from) {
          to.fogColor = from.fogColor;
          to.fogMode = from.fogMode;
          to.fogDensity = from.fogDensity;
          to.fogStart = from.fogStart;
          to.fogEnd = from.fogEnd;
        });
      }
  | stateCommands STENCIL '{' stencilCommands '}'
      {
        CloseScratchBlock(ctx, [](ParserState& to, const ParserState& from) { to.CopyStencilFrom(from); });
      }
  | stateCommands COLOR color { Top(ctx).color = *$3; delete $3; }
  | stateCommands LIGHTING onOff { Top(ctx).lighting = $3 != 0; }
  | stateCommands SEPARATESPECULAR onOff { Top(ctx).separateSpecular = $3 != 0; }
  | stateCommands ALPHATOMASK switchValue { Top(ctx).alphaToMask = $3; }
  | stateCommands ZTEST compareValue { Top(ctx).zTest = $3; }
  | stateCommands ZTEST ON { Top(ctx).zTest = Literal(4); }
  | stateCommands ZTEST OFF { Top(ctx).zTest = Literal(0); }
  | stateCommands ZWRITE switchValue { Top(ctx).zWrite = $3; }
  | stateCommands COLORMATERIAL COLORMATERIALMODE { Top(ctx).colorMaterial = $3; }
  | stateCommands COLORMASK colorMaskValue { Top(ctx).colorMask = $3; }
  | stateCommands ALPHATEST compareValue value { Top(ctx).alphaTestFunc = $3; Top(ctx).alphaTestRef = $4; }
  | stateCommands ALPHATEST ON value { Top(ctx).alphaTestFunc = Literal(4); Top(ctx).alphaTestRef = $4; }
  | stateCommands ALPHATEST OFF { Top(ctx).alphaTestFunc = Literal(0); }
  | stateCommands CULL cullValue { Top(ctx).cull = $3; }
  | stateCommands CULL OFF { Top(ctx).cull = Literal(0); }
  | stateCommands BLEND blendFactor blendFactor ',' blendFactor blendFactor
      {
        ParserState& state = Top(ctx);
        state.blendSrc = $3;
        state.blendDst = $4;
        state.blendSrcAlpha = $6;
        state.blendDstAlpha = $7;
      }
  | stateCommands BLEND blendFactor blendFactor
      {
        ParserState& state = Top(ctx);
        state.blendSrc = state.blendSrcAlpha = $3;
        state.blendDst = state.blendDstAlpha = $4;
      }
  | stateCommands BLEND OFF
      {
        ParserState& state = Top(ctx);
        state.blendSrc = state.blendSrcAlpha = Literal(1);
        state.blendDst = state.blendDstAlpha = Literal(0);
      }
  | stateCommands BLENDOP blendOperation ',' blendOperation { Top(ctx).blendOp = $3; Top(ctx).blendOpAlpha = $5; }
  | stateCommands BLENDOP blendOperation { Top(ctx).blendOp = Top(ctx).blendOpAlpha = $3; }
  | stateCommands OFFSET value ',' value { Top(ctx).offsetFactor = $3; Top(ctx).offsetUnits = $5; }
  | stateCommands GPUPROGRAMID NUMBER { Top(ctx).gpuProgramID = TruncateToInt($3); }
  | stateCommands PROGRAM STRING '{' programList '}' { AddProgram(ctx, Take(ctx, $3), $5); }
  ;

/* Material, Fog and Stencil blocks write a scratch copy of the scope; the closing brace copies back. */
materialCommands
  : %empty { ctx.states->Push(); }
  | materialCommands AMBIENT color { Top(ctx).ambient = *$3; delete $3; }
  | materialCommands DIFFUSE color { Top(ctx).diffuse = *$3; delete $3; }
  | materialCommands SPECULAR color { Top(ctx).specular = *$3; delete $3; }
  | materialCommands EMISSION color { Top(ctx).emission = *$3; delete $3; }
  | materialCommands SHININESS value { Top(ctx).shininess = $3; }
  ;

fogCommands
  : %empty { ctx.states->Push(); }
  | fogCommands COLOR color { Top(ctx).fogColor = *$3; delete $3; }
  | fogCommands MODE FOGMODE { Top(ctx).fogMode = $3 == 255 ? -1 : $3; }
  | fogCommands DENSITY value { Top(ctx).fogDensity = $3; }
  | fogCommands RANGE value ',' value { Top(ctx).fogStart = $3; Top(ctx).fogEnd = $5; }
  ;

stencilCommands
  : %empty { ctx.states->Push(); }
  | stencilCommands REF value { Top(ctx).stencilRef = $3; }
  | stencilCommands READMASK value { Top(ctx).stencilReadMask = $3; }
  | stencilCommands WRITEMASK value { Top(ctx).stencilWriteMask = $3; }
  | stencilCommands COMP compareValue { Top(ctx).stencilOps[kStencilComp] = $3; }
  | stencilCommands SPASS stencilOpValue { Top(ctx).stencilOps[kStencilPass] = $3; }
  | stencilCommands SFAIL stencilOpValue { Top(ctx).stencilOps[kStencilFail] = $3; }
  | stencilCommands ZFAIL stencilOpValue { Top(ctx).stencilOps[kStencilZFail] = $3; }
  | stencilCommands COMPFRONT compareValue { Top(ctx).stencilOpsFront[kStencilComp] = $3; }
  | stencilCommands PASSFRONT stencilOpValue { Top(ctx).stencilOpsFront[kStencilPass] = $3; }
  | stencilCommands FAILFRONT stencilOpValue { Top(ctx).stencilOpsFront[kStencilFail] = $3; }
  | stencilCommands ZFAILFRONT stencilOpValue { Top(ctx).stencilOpsFront[kStencilZFail] = $3; }
  | stencilCommands COMPBACK compareValue { Top(ctx).stencilOpsBack[kStencilComp] = $3; }
  | stencilCommands PASSBACK stencilOpValue { Top(ctx).stencilOpsBack[kStencilPass] = $3; }
  | stencilCommands FAILBACK stencilOpValue { Top(ctx).stencilOpsBack[kStencilFail] = $3; }
  | stencilCommands ZFAILBACK stencilOpValue { Top(ctx).stencilOpsBack[kStencilZFail] = $3; }
  ;

bindList
  : BIND STRING ',' CHANNEL
      {
        $$ = new ParserChannelBindings;
        $$->Bind(MeshChannelFromName(Take(ctx, $2)), $4, true, ctx.errors);
      }
  | bindList BIND STRING ',' CHANNEL
      {
        $$ = $1;
        $$->Bind(MeshChannelFromName(Take(ctx, $3)), $5, true, ctx.errors);
      }
  ;

tagList
  : %empty { $$ = new TagMap; }
  | tagList ID '=' ID
      {
        $$ = $1;
        const int name = TagNameToID(Take(ctx, $2));
        (*$$)[name] = TagNameToID(Take(ctx, $4));
      }
  | tagList STRING '=' STRING
      {
        $$ = $1;
        const int name = TagNameToID(Take(ctx, $2));
        (*$$)[name] = TagNameToID(Take(ctx, $4));
      }
  ;

/* ---- Values ---- */

value
  : NUMBER { $$ = Literal($1); }
  | BRACKETNAME { $$ = ValueRef::Property(PropertyID(ctx, $1)); }
  ;
blendFactor
  : BLENDFACTOR { $$ = Literal(static_cast<float>($1)); }
  | BRACKETNAME { $$ = ValueRef::Property(PropertyID(ctx, $1)); }
  ;
blendOperation
  : BLENDOPVAL { $$ = Literal(static_cast<float>($1)); }
  | BRACKETNAME { $$ = ValueRef::Property(PropertyID(ctx, $1)); }
  ;
colorMaskValue
  : COLORMASKVAL { $$ = Literal(static_cast<float>($1)); }
  | BRACKETNAME { $$ = ValueRef::Property(PropertyID(ctx, $1)); }
  | OFF { $$ = Literal(0); }
  ;
compareValue
  : CMPFUNC { $$ = Literal(static_cast<float>($1)); }
  | BRACKETNAME { $$ = ValueRef::Property(PropertyID(ctx, $1)); }
  ;
stencilOpValue
  : STENCILOP { $$ = Literal(static_cast<float>($1)); }
  | BRACKETNAME { $$ = ValueRef::Property(PropertyID(ctx, $1)); }
  ;
cullValue
  : CULLMODE { $$ = Literal(static_cast<float>($1)); }
  | BRACKETNAME { $$ = ValueRef::Property(PropertyID(ctx, $1)); }
  ;
switchValue
  : ON { $$ = Literal(1); }
  | OFF { $$ = Literal(0); }
  | BRACKETNAME { $$ = ValueRef::Property(PropertyID(ctx, $1)); }
  ;
onOff
  : ON { $$ = 1; }
  | OFF { $$ = 0; }
  ;

color
  : '(' value ',' value ',' value ',' value ')' { $$ = new ColorRef{{$2, $4, $6, $8}, -1}; }
  | '(' value ',' value ',' value ')' { $$ = new ColorRef{{$2, $4, $6, Literal(1)}, -1}; }
  | BRACKETNAME { $$ = new ColorRef(ColorRef::Property(PropertyID(ctx, $1))); }
  ;

/* ---- Texture stages ---- */

textureStages
  : %empty { $$ = new std::vector<ParserTextureStage>; }
  | textureStages textureStage { $$ = $1; $$->push_back(*$2); delete $2; }
  ;

textureStage
  : SETTEXTURE BRACKETNAME { $$ = new ParserTextureStage; $$->textureID = PropertyID(ctx, $2); }
  | SETTEXTURE BRACKETNAME '{' stageCommands '}' { $$ = $4; $$->textureID = PropertyID(ctx, $2); }
  ;

stageCommands
  : %empty { $$ = new ParserTextureStage; }
  | stageCommands CONSTANTCOLOR color { $$ = $1; $$->constantColor = *$3; $$->hasConstantColor = true; delete $3; }
  | stageCommands COMBINE combiner { $$ = $1; $$->colorCombiner = $$->alphaCombiner = $3; }
  | stageCommands COMBINE combiner ',' combiner
      {
        $$ = $1;
        $$->colorCombiner = $3;
        // The alpha combiner reads the alpha of its first and last sources.
        $$->alphaCombiner = $5 | 0x40004u;
      }
  | stageCommands MATRIX BRACKETNAME { $$ = $1; $$->matrixID = PropertyID(ctx, $3); }
  ;

/* Combiner words: scale << 24 | A << 16 | operation << 8 | B (C in the three-operand forms). */
combiner
  : combinerSource combinerOp combinerSource combinerScale
      { $$ = uint32_t($4) << 24 | uint32_t($1) << 16 | uint32_t($2) << 8 | uint32_t($3); }
  | combinerSource combinerScale { $$ = uint32_t($2) << 24 | uint32_t($1) << 16; }
  | combinerSource '*' combinerSource combinerScale
      { $$ = uint32_t($4) << 24 | uint32_t($1) << 16 | 1u << 8 | uint32_t($3); }
  | combinerSource '*' combinerSource '+' combinerSource combinerScale
      { $$ = uint32_t($6) << 24 | uint32_t($1) << 16 | (0xA0u + uint32_t($3)) << 8 | uint32_t($5); }
  | combinerSource '*' combinerSource '+' '-' combinerSource combinerScale
      { $$ = uint32_t($7) << 24 | uint32_t($1) << 16 | (0xC0u + uint32_t($3)) << 8 | uint32_t($6); }
  | combinerSource '*' combinerSource '-' combinerSource combinerScale
      { $$ = uint32_t($6) << 24 | uint32_t($1) << 16 | (0xE0u + uint32_t($3)) << 8 | uint32_t($5); }
  ;

combinerSource
  : TEX_ONE '-' COMBINERSRC { $$ = $3 + 8; }
  | COMBINERSRC { $$ = $1; }
  ;

combinerScale
  : %empty { $$ = 1; }
  | DOUBLE { $$ = 2; }
  | QUAD { $$ = 4; }
  ;

combinerOp
  : '+' { $$ = 2; }
  | '+' '-' { $$ = 3; }
  | '-' { $$ = 4; }
  | DOT3 { $$ = 6; }
  | DOT3RGBA { $$ = 7; }
  | LERP '(' COMBINERSRC ')' { $$ = 0x80 + $3; }
  ;

/* ---- Compiled programs ---- */

programList
  : %empty { $$ = new ParserProgram; }
  | programList SUBPROGRAM STRING '{'
      {
        ctx.skipSubProgram = IsSubProgramExcluded(ctx.renderer, $3);
        ctx.strings->Release($3);
      }
    subProgramBody '}'
      {
        $$ = $1;
        if ($6 != nullptr) $$->subPrograms.emplace_back($6);
        ctx.skipSubProgram = false;
      }
  | programList SUBPROGRAM '{' { ctx.skipSubProgram = false; } subProgramBody '}'
      {
        $$ = $1;
        $$->subPrograms.emplace_back($5);
      }
  ;

/* A skipped sub-program has no record: its statements are read and dropped. */
subProgramBody
  : %empty { $$ = ctx.skipSubProgram ? nullptr : new ParserSubProgram; }
  | subProgramBody STRING
      {
        $$ = $1;
        std::string text = Take(ctx, $2);
        if ($$ != nullptr) $$->m_Source = std::move(text);
      }
  | subProgramBody BIND STRING CHANNEL
      {
        $$ = $1;
        const int source = MeshChannelFromName(Take(ctx, $3));
        if ($$ != nullptr) $$->m_Bindings.Bind(source, $4, false, nullptr);
      }
  | subProgramBody FLOAT NUMBER BRACKETNAME { $$ = $1; AddValueParam(ctx, $$, 0, $3, $4, 1); }
  | subProgramBody FLOAT NUMBER BRACKETNAME NUMBER { $$ = $1; AddValueParam(ctx, $$, 0, $3, $4, 1); }
  | subProgramBody VECTOR NUMBER BRACKETNAME { $$ = $1; AddValueParam(ctx, $$, 0, $3, $4, 4); }
  | subProgramBody VECTOR NUMBER BRACKETNAME NUMBER { $$ = $1; AddValueParam(ctx, $$, 0, $3, $4, TruncateToInt($5)); }
  | subProgramBody SCALARINT NUMBER BRACKETNAME { $$ = $1; AddValueParam(ctx, $$, 1, $3, $4, 1); }
  | subProgramBody SCALARINT NUMBER BRACKETNAME NUMBER { $$ = $1; AddValueParam(ctx, $$, 1, $3, $4, 1); }
  | subProgramBody VECTORINT NUMBER BRACKETNAME { $$ = $1; AddValueParam(ctx, $$, 1, $3, $4, 4); }
  | subProgramBody VECTORINT NUMBER BRACKETNAME NUMBER { $$ = $1; AddValueParam(ctx, $$, 1, $3, $4, TruncateToInt($5)); }
  | subProgramBody SCALARBOOL NUMBER BRACKETNAME { $$ = $1; AddValueParam(ctx, $$, 2, $3, $4, 1); }
  | subProgramBody SCALARBOOL NUMBER BRACKETNAME NUMBER { $$ = $1; AddValueParam(ctx, $$, 2, $3, $4, 1); }
  | subProgramBody VECTORBOOL NUMBER BRACKETNAME { $$ = $1; AddValueParam(ctx, $$, 2, $3, $4, 4); }
  | subProgramBody VECTORBOOL NUMBER BRACKETNAME NUMBER { $$ = $1; AddValueParam(ctx, $$, 2, $3, $4, TruncateToInt($5)); }
  | subProgramBody SCALARHALF NUMBER BRACKETNAME { $$ = $1; AddValueParam(ctx, $$, 3, $3, $4, 1); }
  | subProgramBody SCALARHALF NUMBER BRACKETNAME NUMBER { $$ = $1; AddValueParam(ctx, $$, 3, $3, $4, 1); }
  | subProgramBody VECTORHALF NUMBER BRACKETNAME { $$ = $1; AddValueParam(ctx, $$, 3, $3, $4, 4); }
  | subProgramBody VECTORHALF NUMBER BRACKETNAME NUMBER { $$ = $1; AddValueParam(ctx, $$, 3, $3, $4, TruncateToInt($5)); }
  | subProgramBody SCALARSHORT NUMBER BRACKETNAME { $$ = $1; AddValueParam(ctx, $$, 4, $3, $4, 1); }
  | subProgramBody SCALARSHORT NUMBER BRACKETNAME NUMBER { $$ = $1; AddValueParam(ctx, $$, 4, $3, $4, 1); }
  | subProgramBody VECTORSHORT NUMBER BRACKETNAME { $$ = $1; AddValueParam(ctx, $$, 4, $3, $4, 4); }
  | subProgramBody VECTORSHORT NUMBER BRACKETNAME NUMBER { $$ = $1; AddValueParam(ctx, $$, 4, $3, $4, TruncateToInt($5)); }
  | subProgramBody MATRIX NUMBER BRACKETNAME { $$ = $1; AddMatrixParam(ctx, $$, 0, $3, $4, 4); }
  | subProgramBody MATRIX NUMBER BRACKETNAME NUMBER { $$ = $1; AddMatrixParam(ctx, $$, 0, $3, $4, TruncateToInt($5)); }
  | subProgramBody MATRIXHALF NUMBER BRACKETNAME { $$ = $1; AddMatrixParam(ctx, $$, 3, $3, $4, 4); }
  | subProgramBody MATRIXHALF NUMBER BRACKETNAME NUMBER { $$ = $1; AddMatrixParam(ctx, $$, 3, $3, $4, TruncateToInt($5)); }
  | subProgramBody SETTEXTURE NUMBER BRACKETNAME TEXDIM
      {
        $$ = $1;
        std::string name = Take(ctx, $4);
        if ($$ != nullptr) $$->AddTextureParam(TruncateToInt($3), name, $5, TruncateToInt($3));
      }
  | subProgramBody SETTEXTURE NUMBER BRACKETNAME TEXDIM NUMBER
      {
        $$ = $1;
        std::string name = Take(ctx, $4);
        if ($$ != nullptr) $$->AddTextureParam(TruncateToInt($3), name, $5, TruncateToInt($6));
      }
  | subProgramBody SETTEXTURE BRACKETNAME TEXDIM
      {
        $$ = $1;
        std::string name = Take(ctx, $3);
        if ($$ != nullptr) {
          const int unit = static_cast<int>($$->m_TextureParams.size());
          $$->AddTextureParam(unit, name, $4, unit);
        }
      }
  | subProgramBody KEYWORDS '{' keywordList '}'
      {
        $$ = $1;
        if ($$ != nullptr) $$->SetKeywords(*$4);
        delete $4;
      }
  | subProgramBody CONSTBUFFER STRING NUMBER
      {
        $$ = $1;
        std::string name = Take(ctx, $3);
        if ($$ != nullptr) $$->AddConstantBuffer(name, TruncateToInt($4));
      }
  | subProgramBody BINDCB STRING NUMBER
      {
        $$ = $1;
        std::string name = Take(ctx, $3);
        if ($$ != nullptr) $$->AddConstantBufferBinding(name, TruncateToInt($4));
      }
  | subProgramBody SETBUFFER NUMBER BRACKETNAME
      {
        $$ = $1;
        std::string name = Take(ctx, $4);
        if ($$ != nullptr) $$->AddBufferParam(TruncateToInt($3), name.c_str());
      }
  ;

keywordList
  : %empty { $$ = new std::vector<std::string>; }
  | keywordList STRING { $$ = $1; $$->push_back(Take(ctx, $2)); }
  ;

%%

int shaderkit_yylex(SHADERKIT_YYSTYPE* value, GrammarContext& ctx) {
  TokenValue token{};
  const int code = ctx.lexer->NextToken(token);
  switch (code) {
    case TOK_ID:
    case TOK_STRING:
    case TOK_BRACKETNAME: value->text = token.text; break;
    case TOK_NUMBER: value->fval = token.floatValue; break;
    default: value->ival = token.intValue; break;
  }
  return code;
}

void shaderkit_yyerror(GrammarContext& ctx, const char* message) {
  ctx.lexer->ReportParseError(message);
}

int ShaderKit::ParseShaderGrammar(GrammarContext& context) {
  return shaderkit_yyparse(context);
}
