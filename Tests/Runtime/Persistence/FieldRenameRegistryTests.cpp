#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Persistence/FieldRenameRegistry.h"

namespace {

TEST(FieldRenameRegistry, EngineRenamesAreKeyedByClassAndCurrentField) {
  const std::set<std::string>* skinned = GetFieldRenames("SkinnedMeshRenderer", "m_Mesh");
  const std::set<std::string>* filter = GetFieldRenames("MeshFilter", "m_Mesh");
  ASSERT_NE(nullptr, skinned);
  ASSERT_NE(nullptr, filter);
  EXPECT_NE(skinned, filter);
  EXPECT_EQ(std::set<std::string>{"m_LodMesh"}, *skinned);
  EXPECT_EQ(std::set<std::string>{"m_LodMesh"}, *filter);
  EXPECT_EQ(std::set<std::string>{"is ortho graphic"}, *GetFieldRenames("Camera", "orthographic"));
  EXPECT_EQ(std::set<std::string>{"m_BounceTreshold"},
            *GetFieldRenames("PhysicsManager", "m_BounceThreshold"));
  EXPECT_EQ(nullptr, GetFieldRenames("Camera", "m_Mesh"));
  EXPECT_EQ(nullptr, GetFieldRenames("MeshFilter", "m_LodMesh"));
}

TEST(FieldRenameRegistry, OldNamesCollectOnceInByteOrder) {
  RegisterFieldRename("TestClass", "m_b", "m_Current");
  RegisterFieldRename("TestClass", "m_B", "m_Current");
  RegisterFieldRename("TestClass", "m_b", "m_Current");
  std::string copied = "m_a";
  RegisterFieldRename("TestClass", copied.c_str(), "m_Current");
  copied = "changed";  // the registry keeps its own copy
  const std::set<std::string>* renames = GetFieldRenames("TestClass", "m_Current");
  ASSERT_NE(nullptr, renames);
  EXPECT_EQ((std::set<std::string>{"m_B", "m_a", "m_b"}), *renames);
  EXPECT_EQ("m_B", *renames->begin());
}

}  // namespace
