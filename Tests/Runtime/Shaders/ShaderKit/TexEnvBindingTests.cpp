// A texture slot turned into the record a device binds: the default texture of a missing one, the matrix
// from the placement, the slot's or the caller's matrix property, the UV scale, and the identity flag.
#include <gtest/gtest.h>

#include <array>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/TexEnv.h"
#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"

namespace ShaderKit {
namespace {

constexpr uint32_t kDefault2D = 900, kDefaultCube = 904;

uint32_t FakeDefaultTexture(int dimension) {
  return dimension == 4 ? kDefaultCube : kDefault2D;
}

class TexEnvBindingTest : public testing::Test {
 protected:
  void SetUp() override { InstallDefaultTextureSource(&FakeDefaultTexture); }
  void TearDown() override { InstallDefaultTextureSource(nullptr); }

  static ParserProperty Declaration(int dimension, const char* matrixName = "") {
    ParserProperty declaration("_BindingTex", "Texture", ParserProperty::kTexture, {});
    declaration.textureDimension = dimension;
    declaration.textureMatrixName = matrixName;
    return declaration;
  }

  static TexEnvData Bind(const TexEnv& texEnv, const PropertySheet* sheet, int matrixProperty = -1) {
    TexEnvData binding;
    texEnv.GetBinding(matrixProperty, sheet, binding);
    return binding;
  }

  static Matrix4x4f Translation(float x) {
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(0, 3) = x;
    return matrix;
  }
};

TEST_F(TexEnvBindingTest, AMissingTextureBindsTheDefaultOfItsDeclaredDimension) {
  struct Case {
    int declared;
    uint32_t texture;
    int dimension;
  };
  const Case cases[] = {{2, kDefault2D, 2}, {4, kDefaultCube, 4}, {5, kDefault2D, 2}, {0, kDefault2D, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    PropertySheet sheet;
    const int id = FastPropertyName("_BindingTex").index;
    sheet.AddTexture(id, Declaration(c.declared));
    const TexEnvData binding = Bind(*sheet.FindTexEnv(id), &sheet);
    EXPECT_EQ(binding.textureID, c.texture);
    EXPECT_EQ(binding.GetDimension(), c.dimension);
    EXPECT_TRUE(binding.IsIdentity());
  }
  BoundTexture assigned;
  assigned.textureID = 7;
  assigned.dimension = 2;
  TexEnv texEnv;
  texEnv.SetTexture(&assigned, nullptr);
  EXPECT_EQ(Bind(texEnv, nullptr).textureID, 7u);
}

TEST_F(TexEnvBindingTest, PlacementLivesInTheMatrixAndOnlyAChangeClearsTheIdentityFlag) {
  TexEnv texEnv;
  texEnv.SetScale(1.0000005f, 1.0f);
  texEnv.SetOffset(0.0000005f, 0.0f);
  EXPECT_TRUE(Bind(texEnv, nullptr).IsIdentity());

  texEnv.SetScale(2.0f, 1.0f);
  texEnv.SetOffset(0.25f, 0.5f);
  TexEnvData binding = Bind(texEnv, nullptr);
  EXPECT_FALSE(binding.IsIdentity());
  EXPECT_EQ(
      (std::array<float, 4>{binding.matrix[0], binding.matrix[5], binding.matrix[12], binding.matrix[13]}),
      (std::array<float, 4>{2.0f, 1.0f, 0.25f, 0.5f}));

  // Back to neutral: the values are, the flag stays cleared.
  texEnv.SetScale(1.0f, 1.0f);
  texEnv.SetOffset(0.0f, 0.0f);
  binding = Bind(texEnv, nullptr);
  EXPECT_FALSE(binding.IsIdentity());
  EXPECT_EQ(binding.matrix[0], 1.0f);
  EXPECT_EQ(binding.matrix[12], 0.0f);

  TexEnv component;
  component.SetScaleOffsetComponent(3, 0.75f);
  binding = Bind(component, nullptr);
  EXPECT_FALSE(binding.IsIdentity());
  EXPECT_EQ(binding.matrix[13], 0.75f);
}

TEST_F(TexEnvBindingTest, TheUVScaleScalesTheFirstTwoRows) {
  BoundTexture padded;
  padded.textureID = 3;
  padded.dimension = 2;
  padded.uvScale[0] = 0.5f;
  padded.uvScale[1] = 0.75f;
  float scaleOffsetValue[4] = {};
  TexEnv texEnv;
  texEnv.SetTexture(&padded, scaleOffsetValue);
  texEnv.SetScale(2.0f, 2.0f);
  texEnv.SetOffset(0.5f, 1.0f);
  EXPECT_EQ((std::array<float, 4>{scaleOffsetValue[0], scaleOffsetValue[1], scaleOffsetValue[2],
                                  scaleOffsetValue[3]}),
            (std::array<float, 4>{1.0f, 1.5f, 0.5f, 1.0f}));
  const TexEnvData binding = Bind(texEnv, nullptr);
  EXPECT_FALSE(binding.IsIdentity());
  // Column-major: row 0 holds elements 0, 4, 8, 12; row 1 elements 1, 5, 9, 13.
  EXPECT_EQ((std::array<float, 6>{binding.matrix[0], binding.matrix[12], binding.matrix[5],
                                  binding.matrix[13], binding.matrix[10], binding.matrix[14]}),
            (std::array<float, 6>{1.0f, 0.25f, 1.5f, 0.75f, 1.0f, 0.0f}));
}

TEST_F(TexEnvBindingTest, MatrixPropertiesComeFromTheSheetTheGlobalSheetOrTheCaller) {
  const int id = FastPropertyName("_BindingTex").index;
  const int own = FastPropertyName("_BindingOwnMatrix").index;
  const int global = FastPropertyName("_BindingGlobalMatrix").index;
  const int caller = FastPropertyName("_BindingCallerMatrix").index;
  PropertySheet sheet;
  sheet.AddTexture(id, Declaration(2, "_BindingOwnMatrix"));
  const TexEnv& texEnv = *sheet.FindTexEnv(id);
  EXPECT_EQ(texEnv.GetMatrixProperty(), own);
  EXPECT_FALSE(texEnv.HasIdentityMatrix());

  // Not set anywhere: the identity, still not flagged as such.
  TexEnvData binding = Bind(texEnv, &sheet);
  EXPECT_EQ(binding.matrix[12], 0.0f);
  EXPECT_EQ(binding.matrix[0], 1.0f);
  EXPECT_FALSE(binding.IsIdentity());

  GetGlobalPropertySheet().SetMatrix(own, Translation(3));
  EXPECT_EQ(Bind(texEnv, &sheet).matrix[12], 3.0f);
  sheet.SetMatrix(own, Translation(4));
  EXPECT_EQ(Bind(texEnv, &sheet).matrix[12], 4.0f);

  GetGlobalPropertySheet().SetMatrix(global, Translation(5));
  sheet.SetMatrix(caller, Translation(6));
  EXPECT_EQ(Bind(texEnv, &sheet, global).matrix[12], 5.0f);
  EXPECT_EQ(Bind(texEnv, &sheet, caller).matrix[12], 6.0f);
  // A plain slot takes the caller's matrix too, never flagged as the identity.
  binding = Bind(TexEnv(), &sheet, caller);
  EXPECT_EQ(binding.matrix[12], 6.0f);
  EXPECT_FALSE(binding.IsIdentity());

  // A matrix of the slot's own replaces its property.
  TexEnv copy = texEnv;
  copy.SetMatrix(Translation(7));
  EXPECT_EQ(copy.GetMatrixProperty(), -1);
  EXPECT_EQ(Bind(copy, &sheet).matrix[12], 7.0f);
  EXPECT_FALSE(Bind(copy, &sheet).IsIdentity());
}

}  // namespace
}  // namespace ShaderKit
