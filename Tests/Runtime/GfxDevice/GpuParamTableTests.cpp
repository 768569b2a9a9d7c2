#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

namespace {

TEST(GpuParamTable, PrepareSortsValuesByPropertyId) {
  const int a = FastPropertyName("ParamOrderA").index;
  const int b = FastPropertyName("ParamOrderB").index;
  const int c = FastPropertyName("ParamOrderC").index;
  GpuParamTable params;
  params.AddVectorParam(0, GpuParamTable::kFloat, 4, "ParamOrderC", -1, nullptr);
  params.AddVectorParam(1, GpuParamTable::kFloat, 4, "ParamOrderA", -1, nullptr);
  params.AddVectorParam(2, GpuParamTable::kFloat, 4, "ParamOrderB", -1, nullptr);
  EXPECT_FALSE(params.IsReady());
  params.Prepare();
  ASSERT_EQ(params.GetNameLookup().size(), 3u);
  EXPECT_EQ(params.GetNameLookup()[0].nameId, a);
  EXPECT_EQ(params.GetNameLookup()[1].nameId, b);
  EXPECT_EQ(params.GetNameLookup()[2].nameId, c);
  EXPECT_EQ(params.FindValueParam(c)->location, 0);
  EXPECT_EQ(params.FindValueParam(FastPropertyName("ParamNotThere").index), nullptr);
  EXPECT_EQ(params.GetValueBufferSize(), 3 * GpuParamTable::kVectorValueSize);
}

TEST(GpuParamTable, PerObjectBuiltinsFillTheirSlotOnly) {
  GpuParamTable params;
  params.AddMatrixParam(7, GpuParamTable::kFloat, "glstate_matrix_mvp", 4, 4, -1, nullptr);
  params.AddVectorParam(9, GpuParamTable::kFloat, 4, "orvex_Scale", -1, nullptr);
  EXPECT_TRUE(params.GetValueParams().empty());
  EXPECT_EQ(params.GetValueBufferSize(), 0);
  EXPECT_EQ(params.GetBuiltinParams().matrices[kShaderInstanceMatMVP].location, 7);
  EXPECT_EQ(params.GetBuiltinParams().vectors[kShaderInstanceVecScale].location, 9);
}

TEST(GpuParamTable, ANameSharedByTwoProgramsCountsOnceInTheShader) {
  ShaderPropertyNameSet names;
  GpuParamTable first, second;
  first.AddVectorParam(0, GpuParamTable::kFloat, 4, "SharedTint", -1, &names);
  second.AddVectorParam(3, GpuParamTable::kFloat, 4, "SharedTint", -1, &names);
  second.AddTextureParam(0, -1, "SharedTexture", 2, &names);
  second.AddVectorParam(1, GpuParamTable::kFloat, 4, "_Time", -1, &names);  // built-ins are not collected
  EXPECT_EQ(names.ids.size(), 2u);
  EXPECT_EQ(names.totalSize, GpuParamTable::kVectorValueSize + GpuParamTable::kTextureValueSize);
}

TEST(GpuParamTable, UniformBlockMembersAreLookedUpWithTheirBlock) {
  GpuParamTable params;
  const int block = params.AddUniformBlock("ParamBlock", 64, 0);
  params.AddVectorParam(16, GpuParamTable::kFloat, 4, "ParamBlockMember", block, nullptr);
  params.Prepare();
  int foundBlock = -2;
  const GpuParamTable::ValueParameter* member =
      params.FindValueParam(FastPropertyName("ParamBlockMember").index, &foundBlock);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->location, 16);
  EXPECT_EQ(foundBlock, block);
}

}  // namespace
