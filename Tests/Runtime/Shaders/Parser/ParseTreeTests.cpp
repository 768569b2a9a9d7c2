#include <gtest/gtest.h>

#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/Parser/TagRegistry.h"

namespace ShaderKit {
namespace {

TEST(ChannelBindingTests, PassBindingsFollowTheLanguagesPairs) {
  struct Case {
    const char* source;
    int target;
    bool valid;
  };
  const Case cases[] = {
      {"vertex", 1, true},   {"VERTEX", 3, false},  {"Normal", 3, true},     {"normal", 5, false},
      {"color", 2, true},    {"texcoord", 5, true}, {"TEXCOORD1", 12, true}, {"tangent", 7, true},
      {"tangent", 3, false}, {"foo", 16, true},     {"foo", 0, true},        {"foo", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " to " + std::to_string(c.target));
    ShaderErrors errors;
    ParserChannelBindings bindings;
    const int source = MeshChannelFromName(c.source);
    bindings.Bind(source, c.target, true, &errors);
    EXPECT_EQ(errors.Empty(), c.valid);
    EXPECT_EQ((bindings.targetMask >> c.target & 1) != 0, c.valid && c.target != 0);
    if (!c.valid) {
      EXPECT_EQ(errors.GetErrors().begin()->message, "Invalid channel binding (" + std::to_string(source) +
                                                         " to " + std::to_string(c.target) + ")");
    }
  }
}

TEST(ShaderErrorsTests, OrdersErrorsFirstAndDropsDuplicates) {
  ShaderErrors errors;
  errors.AddError("late warning", 1, true);
  errors.AddError("b", 7, false);
  errors.AddError("a", 7, false);
  errors.AddError("early", 2, false);
  errors.AddError("a", 7, false);
  errors.AddError("kept", 3, true, true);
  std::vector<std::string> order;
  for (const ShaderError& e : errors.GetErrors())
    order.push_back(e.message);
  EXPECT_EQ(order, (std::vector<std::string>{"early", "a", "b", "late warning", "kept"}));
  EXPECT_TRUE(errors.HasErrors());
  errors.Clear();
  ASSERT_EQ(errors.GetErrors().size(), 1u);
  EXPECT_FALSE(errors.HasErrors());
}

TEST(TagRegistryTests, NamesAndValuesAreInternedWithoutRegardToCase) {
  const int queue = TagNameToID("QUEUE");
  EXPECT_EQ(TagNameToID("Queue"), queue);
  EXPECT_NE(TagNameToID("Geometry"), queue);
  EXPECT_EQ(TagNameToID("GEOMETRY"), TagNameToID("geometry"));
  EXPECT_EQ(TagIDToName(queue), "QUEUE");
  EXPECT_EQ(TagIDToName(1 << 30), "<unknown tag>");
}

TEST(ParserStateStackTests, PushedScopesCopyTheTopAndResetFreesThem) {
  ParserState defaults;
  defaults.SetShaderDefaults();
  ParserStateStack stack;
  stack.PushBottom(&defaults);
  stack.Top().tags[1] = 2;
  stack.Push();
  stack.Top().lod = 5;
  EXPECT_EQ(stack.Top().tags.at(1), 2);
  EXPECT_EQ(stack.BelowTop().lod, 0);
  stack.Push();
  EXPECT_EQ(stack.Depth(), 3u);
  stack.Reset();
  EXPECT_EQ(stack.Depth(), 0u);
  EXPECT_EQ(defaults.tags.at(1), 2);  // the bottom scope is the caller's
}

TEST(ParserSubProgramTests, ParametersAfterAConstantBufferGoToIt) {
  ParserSubProgram record;
  EXPECT_GE(record.m_ValueParams.capacity(), 8u);
  EXPECT_GE(record.m_TextureParams.capacity(), 4u);
  record.AddVectorParam(0, 0, 4, "own");
  record.AddConstantBuffer("A", 16);
  record.AddVectorParam(0, 0, 4, "inA");
  record.AddConstantBuffer("B", 16);
  record.AddMatrixParam(0, 0, "inB", 4);
  record.AddBufferParam(1, "buf");
  record.AddBufferParam(2, "buf");
  EXPECT_EQ(record.m_ValueParams.size(), 1u);
  EXPECT_EQ(record.m_ConstantBuffers[0].valueParams.at(0).name, "inA");
  EXPECT_EQ(record.m_ConstantBuffers[1].matrixParams.at(0).name, "inB");
  ASSERT_EQ(record.m_BufferParams.size(), 2u);
  EXPECT_EQ(record.m_BufferParams[1].index, 2);
}

}  // namespace
}  // namespace ShaderKit
