#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Shaders/ShaderKit/ColorConversion.h"
#include "Runtime/Shaders/ShaderKit/CustomPropertyBlock.h"
#include "Tests/Support/LogCapture.h"

namespace ShaderKit {
namespace {

// The player's colour space for one test.
class ScopedColorSpace {
 public:
  explicit ScopedColorSpace(bool linear) { SetColorSpaceSettingSource(linear ? &Linear : &Gamma); }
  ~ScopedColorSpace() { SetColorSpaceSettingSource(nullptr); }

 private:
  static int Linear() { return 1; }
  static int Gamma() { return 0; }
};

constexpr int kName = 7, kOther = 8;

TEST(CustomPropertyBlockTests, RecordsKeepTheirShapeAndOffset) {
  CustomPropertyBlock block;
  const float vector[4] = {1, 2, 3, 4};
  float matrix[16] = {};
  matrix[15] = 9;
  block.AddPropertyFloat(kName, 0.5f);
  block.AddPropertyVector(kOther, vector);
  block.AddPropertyMatrix(9, matrix);
  block.AddPropertyTexture(10, 4, -1234);
  block.AddPropertyFloat(kName, 7.0f);
  const auto& records = block.GetRecords();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[1].columns, 4);
  EXPECT_EQ(records[2].rows, 4);
  EXPECT_EQ(records[2].valueOffset, 5);
  EXPECT_EQ(records[3].textureDimension, 4);
  EXPECT_EQ(block.GetValues().size(), 23u);
  int instanceID = 0;
  std::memcpy(&instanceID, &block.GetValues()[records[3].valueOffset], sizeof instanceID);
  EXPECT_EQ(instanceID, -1234);
  EXPECT_EQ(*block.FindFloat(kName), 0.5f);  // the first of two records with one name
  EXPECT_EQ(block.FindVector(kName), nullptr);
  EXPECT_EQ(block.FindVector(kOther)[3], 4.0f);

  const CustomPropertyBlock replay(records.data(), static_cast<int>(records.size()), block.GetValues().data(),
                                   static_cast<int>(block.GetValues().size()));
  EXPECT_EQ(replay.FindVector(kOther)[2], 3.0f);
}

TEST(CustomPropertyBlockTests, ReplacingKeepsTheStoredShape) {
  LogCapture log;
  CustomPropertyBlock block;
  const float vector[4] = {1, 2, 3, 4};
  block.AddPropertyVector(kName, vector);
  block.ReplacePropertyFloat(kName, 5.0f);
  EXPECT_TRUE(log.Contains("The material property is different from already stored property."));
  EXPECT_EQ(block.FindVector(kName)[0], 1.0f);
  EXPECT_EQ(block.GetRecords().size(), 1u);

  block.ReplacePartialFloatProperty(kOther, 6.0f, 4, 2);
  const float* added = block.FindVector(kOther);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added[0], 0.0f);
  EXPECT_EQ(added[2], 6.0f);
  block.ReplacePartialFloatProperty(kOther, 8.0f, 4, 0);
  EXPECT_EQ(block.FindVector(kOther)[0], 8.0f);
  block.ReplacePropertyTexture(20, 2, 42);
  block.ReplacePropertyTexture(20, 4, 43);
  EXPECT_EQ(block.GetRecords().back().textureDimension, 4);
  EXPECT_EQ(block.GetRecords().size(), 3u);
}

TEST(CustomPropertyBlockTests, ColoursAreStoredLinearInALinearColourSpace) {
  const float color[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  {
    ScopedColorSpace gamma(false);
    CustomPropertyBlock block;
    block.AddPropertyColor(kName, color);
    EXPECT_EQ(block.FindVector(kName)[0], 0.5f);
  }
  ScopedColorSpace linear(true);
  CustomPropertyBlock block;
  block.AddPropertyColor(kName, color);
  EXPECT_NEAR(block.FindVector(kName)[0], 0.214f, 0.001f);
  EXPECT_EQ(block.FindVector(kName)[3], 0.5f);
  float back[4];
  ASSERT_TRUE(block.GetColor(kName, back));
  EXPECT_NEAR(back[0], 0.5f, 0.001f);
  block.ReplacePartialColorProperty(kName, 0.5f, 4, 3);
  EXPECT_NEAR(block.FindVector(kName)[3], 0.214f, 0.001f);  // every component, alpha too
}

TEST(ColorConversionTests, TheTransferCurveAndItsInverse) {
  struct Case {
    float gamma, linear;
  };
  const Case cases[] = {{0.0f, 0.0f}, {0.04045f, 0.04045f / 12.92f}, {0.5f, 0.21404f}, {1.0f, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(GammaToLinearSpace(c.gamma), c.linear, 1e-4f);
    EXPECT_NEAR(LinearToGammaSpace(c.linear), c.gamma, 1e-3f);
  }
  EXPECT_EQ(LinearToGammaSpace(-1.0f), 0.0f);
  EXPECT_NEAR(GammaToLinearSpace(2.0f), 5.278f, 1e-3f);
}

}  // namespace
}  // namespace ShaderKit
