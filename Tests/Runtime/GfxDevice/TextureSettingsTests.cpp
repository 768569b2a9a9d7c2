#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Tests/Runtime/Core/Serialize/SerializeTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

// Installs a device of its own for each test and puts the process-wide limits back afterwards.
class TextureSettingsTest : public testing::Test {
 protected:
  void SetUp() override { SetGfxDevice(&m_Device); }
  void TearDown() override {
    SetGfxDevice(nullptr);
    SetGlobalAnisoLimits(1, 16);
  }

  NullGfxDevice m_Device;
};

TEST_F(TextureSettingsTest, NewAndResetSettingsHoldTheDefaults) {
  GLTextureSettings settings;
  EXPECT_EQ(1, settings.m_FilterMode);
  EXPECT_EQ(1, settings.m_Aniso);
  EXPECT_EQ(0.0f, settings.m_MipBias);
  EXPECT_EQ(0, settings.m_WrapMode);

  settings = {2, 9, -1.5f, 1};
  settings.Reset();
  EXPECT_EQ(1, settings.m_FilterMode);
  EXPECT_EQ(1, settings.m_Aniso);
  EXPECT_EQ(0.0f, settings.m_MipBias);
  EXPECT_EQ(0, settings.m_WrapMode);
}

TEST_F(TextureSettingsTest, ConsistencyCheckPullsModesIntoRange) {
  struct Row {
    int32_t filter, wrap, expectedFilter, expectedWrap;
  };
  const Row rows[] = {
      {0, 0, 0, 0},
      {2, 1, 2, 1},
      {3, 2, 2, 1},
      {-1, -1, 0, 0},
      {INT_MAX, INT_MAX, 2, 1},
      {INT_MIN, INT_MIN, 0, 0},
  };
  for (const Row& row : rows) {
    GLTextureSettings settings{row.filter, 7, 0.25f, row.wrap};
    settings.CheckConsistency();
    EXPECT_EQ(row.expectedFilter, settings.m_FilterMode) << row.filter;
    EXPECT_EQ(row.expectedWrap, settings.m_WrapMode) << row.wrap;
    EXPECT_EQ(7, settings.m_Aniso);
    EXPECT_EQ(0.25f, settings.m_MipBias);
  }
}

TEST_F(TextureSettingsTest, ApplyPassesTheTexturesOwnValuesToTheDevice) {
  const GLTextureSettings settings{2, 4, 0.5f, 1};
  settings.Apply(42, TextureDimension::DimCube, true, 1);
  ASSERT_EQ(1, m_Device.GetTextureParamsCallCount());
  const NullGfxDevice::TextureParams& call = m_Device.GetLastTextureParams();
  EXPECT_EQ(42u, call.texture);
  EXPECT_EQ(TextureDimension::DimCube, call.dimension);
  EXPECT_EQ(FilterModeKind::Trilinear, call.filter);
  EXPECT_EQ(1, call.wrapMode);
  EXPECT_EQ(4, call.anisoLevel);
  EXPECT_TRUE(call.hasMipMap);
  EXPECT_EQ(1, call.colorSpace);
}

TEST_F(TextureSettingsTest, ApplyClampsAnisotropyToTheGlobalLimits) {
  struct Row {
    int minimum, maximum;
    int32_t filter, aniso;
    int expectedAniso;
  };
  const Row rows[] = {
      {2, 8, 1, 1, 2},     // raised to the minimum
      {2, 8, 1, 16, 8},    // lowered to the maximum
      {2, 8, 1, 5, 5},     // inside the limits
      {2, 8, 1, 0, 1},     // 0 means 1, not clamped
      {2, 8, 0, 5, 1},     // point filtering has no anisotropy
      {2, 8, 2, -3, 2},    // negative levels are below the minimum
      {1, 16, 2, 20, 16},  // the initial limits
      {1, 16, 1, 9, 9},
  };
  for (const Row& row : rows) {
    SetGlobalAnisoLimits(row.minimum, row.maximum);
    GLTextureSettings{row.filter, row.aniso, 0.0f, 0}.Apply(1, TextureDimension::Dim2D, false, 0);
    EXPECT_EQ(row.expectedAniso, m_Device.GetLastTextureParams().anisoLevel)
        << "limits " << row.minimum << ".." << row.maximum << ", filter " << row.filter << ", aniso "
        << row.aniso;
    EXPECT_EQ(static_cast<FilterModeKind>(row.filter), m_Device.GetLastTextureParams().filter);
  }
}

TEST_F(TextureSettingsTest, GlobalLimitsOutsideOneToSixteenAreReportedButKept) {
  int minimum = 0, maximum = 0;
  GetGlobalAnisoLimits(minimum, maximum);
  EXPECT_EQ(1, minimum);
  EXPECT_EQ(16, maximum);

  {
    LogCapture log;
    SetGlobalAnisoLimits(2, 8);
    EXPECT_TRUE(log.Empty()) << log.Text();
  }
  {
    LogCapture log;
    SetGlobalAnisoLimits(0, 20);
    EXPECT_TRUE(log.Contains("gUserMinAniso < 1")) << log.Text();
    EXPECT_TRUE(log.Contains("gUserMaxAniso > 16")) << log.Text();
    GetGlobalAnisoLimits(minimum, maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(20, maximum);
  }
  {
    LogCapture log;
    SetGlobalAnisoLimits(1, 16);
    EXPECT_TRUE(log.Empty()) << log.Text();
  }
}

TEST_F(TextureSettingsTest, WithoutAnInstalledDeviceCallsReachTheNullDevice) {
  SetGfxDevice(nullptr);
  GfxDevice& fallback = GetGfxDevice();
  EXPECT_NE(&m_Device, &fallback);
  GLTextureSettings().Apply(3, TextureDimension::Dim2D, false, 0);
  EXPECT_EQ(0, m_Device.GetTextureParamsCallCount());
  SetGfxDevice(&m_Device);
  EXPECT_EQ(&m_Device, &GetGfxDevice());
}

TEST_F(TextureSettingsTest, SerializesFourLittleEndianFieldsInOrder) {
  GLTextureSettings written{2, 4, 0.5f, 1};
  const std::vector<uint8_t> bytes = WriteToBytes(written);
  EXPECT_EQ(Bytes({2, 0, 0, 0, 4, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F, 1, 0, 0, 0}), bytes);

  GLTextureSettings read;
  EXPECT_EQ(16u, ReadFromBytes(bytes, read));
  EXPECT_EQ(2, read.m_FilterMode);
  EXPECT_EQ(4, read.m_Aniso);
  EXPECT_EQ(0.5f, read.m_MipBias);
  EXPECT_EQ(1, read.m_WrapMode);

  TypeTree tree;
  TypeTreeTransfer describe(tree, 0);
  describe.Transfer(written, "m_TextureSettings");
  EXPECT_EQ("GLTextureSettings", tree.m_Type);
  EXPECT_EQ("m_TextureSettings", tree.m_Name);
  EXPECT_EQ(16, tree.m_ByteSize);
  std::vector<std::string> fields;
  for (const TypeTree& child : tree.m_Children)
    fields.push_back(std::string(child.m_Name) + ":" + std::string(child.m_Type));
  EXPECT_EQ(
      (std::vector<std::string>{"m_FilterMode:int", "m_Aniso:int", "m_MipBias:float", "m_WrapMode:int"}),
      fields);
}

}  // namespace
