#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Cursor.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Persistence/FieldRenameRegistry.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace {

std::vector<uint8_t> Bytes(Object& object) {
  DynamicArray<uint8_t> image(kMemTempAlloc);
  WriteObjectToVector(object, image);
  return std::vector<uint8_t>(image.begin(), image.end());
}

void Read(Object& object, const std::vector<uint8_t>& bytes) {
  DynamicArray<uint8_t> image(kMemTempAlloc);
  for (uint8_t byte : bytes)
    image.push_back(byte);
  ReadObjectFromVector(object, image);
}

template <class T>
T& As(ObjectHandle& handle) {
  return static_cast<T&>(*handle);
}

// Settings managers read back what they wrote, to the byte: data written by the player loads unchanged.
TEST(SettingsTest, WriteReadWriteIsByteIdentical) {
  struct Case {
    int classID;
    std::function<void(Object&)> customize;
  };
  const Case cases[] = {
      {ClassID::PlayerSettings,
       [](Object& object) {
         auto& settings = static_cast<PlayerSettings&>(object);
         settings.companyName = "Studio";
         settings.productName = "Game";
         settings.defaultScreenOrientation = 2;
         settings.cursorHotspot = {3.0f, 4.0f};
         settings.supportedAspectRatios.ratio5x4 = false;
       }},
      {ClassID::BuildSettings,
       [](Object& object) {
         auto& settings = static_cast<BuildSettings&>(object);
         settings.levels = {"Assets/A.scene", "Assets/B.scene"};
         settings.runtimeClassHashes = {{1, 0xDEADBEEF}, {114, 7}};
         settings.version = "4.6.8p1";
         settings.authToken = "token";
         settings.hasShadows = false;
       }},
      {ClassID::QualitySettings,
       [](Object& object) {
         auto& settings = static_cast<QualitySettings&>(object);
         settings.SetStrippedMaximumLODLevel(2);
         settings.SetQualityLevel(4, false);
       }},
      {ClassID::GraphicsSettings,
       [](Object& object) {
         static_cast<GraphicsSettings&>(object).SetAlwaysIncludedShaders({PPtr<Shader>::FromInstanceID(12),
                                                                          PPtr<Shader>::FromInstanceID(4),
                                                                          PPtr<Shader>::FromInstanceID(8)});
       }},
  };
  TempFolder prefs;
  PlayerPrefs::UseFile(prefs / "prefs.json");
  for (const Case& test : cases) {
    ObjectHandle written = ProduceForTest(test.classID);
    test.customize(*written);
    const std::vector<uint8_t> first = Bytes(*written);
    ObjectHandle read = ProduceForTest(test.classID);
    Read(*read, first);
    EXPECT_EQ(Bytes(*read), first) << Object::ClassIDToString(test.classID);
  }
}

TEST(SettingsTest, GraphicsSettingsKeepTheirShadersInOrder) {
  ObjectHandle empty = ProduceForTest(ClassID::GraphicsSettings);
  EXPECT_EQ(Bytes(*empty), (std::vector<uint8_t>{0, 0, 0, 0}));
  ObjectHandle full = ProduceForTest(ClassID::GraphicsSettings);
  As<GraphicsSettings>(full).SetAlwaysIncludedShaders(
      {PPtr<Shader>::FromInstanceID(12), PPtr<Shader>::FromInstanceID(4), PPtr<Shader>::FromInstanceID(8)});
  ObjectHandle read = ProduceForTest(ClassID::GraphicsSettings);
  Read(*read, Bytes(*full));
  const auto& shaders = As<GraphicsSettings>(read).GetAlwaysIncludedShaders();
  ASSERT_EQ(shaders.size(), 3u);
  EXPECT_EQ(shaders[0].GetInstanceID(), 12);
  EXPECT_EQ(shaders[2].GetInstanceID(), 8);

  TypeTree tree;
  GenerateTypeTree(*empty, tree, 0);
  EXPECT_EQ("PPtr<Shader>", FindTypeTreeNode(tree, "m_AlwaysIncludedShaders.Array.data")->m_Type);
}

TEST(PlayerSettingsTest, OldValuesAreUpgradedAndRangesRepaired) {
  ObjectHandle old = ProduceForTest(ClassID::PlayerSettings);
  As<PlayerSettings>(old).targetIOSGraphics = 9000;
  As<PlayerSettings>(old).targetResolution = 1;
  const std::vector<uint8_t> stored = Bytes(*old);
  ObjectHandle read = ProduceForTest(ClassID::PlayerSettings);
  Read(*read, stored);
  EXPECT_EQ(As<PlayerSettings>(read).targetIOSGraphics, 4);
  EXPECT_EQ(As<PlayerSettings>(read).targetResolution, 6);

  As<PlayerSettings>(old).targetResolution = 2;
  Read(*read, Bytes(*old));
  EXPECT_EQ(As<PlayerSettings>(read).targetResolution, 0);
  EXPECT_EQ(As<PlayerSettings>(read).targetIOSGraphics, 4);

  const auto* renames = GetFieldRenames("PlayerSettings", "defaultScreenWidthWeb");
  ASSERT_NE(renames, nullptr);
  EXPECT_EQ(renames->count("defaultWebScreenWidth"), 1u);
}

TEST(PlayerSettingsTest, RangesAreRepairedAndLinearColorNeedsTheDevice) {
  ObjectHandle handle = ProduceForTest(ClassID::PlayerSettings);
  std::vector<uint8_t> bytes = Bytes(*handle);
  // With empty names, "m_RenderingPath" lies at byte 68 and "m_ActiveColorSpace" at byte 76.
  constexpr size_t kRenderingPath = 68;
  constexpr size_t kColorSpace = 76;
  const int32_t renderingPath = -2;
  const int32_t colorSpace = 5;
  memcpy(&bytes[kRenderingPath], &renderingPath, 4);
  memcpy(&bytes[kColorSpace], &colorSpace, 4);
  Read(*handle, bytes);
  handle->CheckConsistency();
  const std::vector<uint8_t> repaired = Bytes(*handle);
  int32_t value = -1;
  memcpy(&value, &repaired[kRenderingPath], 4);
  EXPECT_EQ(value, 0);
  memcpy(&value, &repaired[kColorSpace], 4);
  EXPECT_EQ(value, 1);

  auto& settings = As<PlayerSettings>(handle);
  DeviceCaps& caps = GetDeviceCaps();
  const bool linearSupport = caps.hasSRGB;
  caps.hasSRGB = false;
  EXPECT_EQ(settings.GetColorSpaceSetting(), 0);
  caps.hasSRGB = true;
  EXPECT_EQ(settings.GetColorSpaceSetting(), 1);
  caps.hasSRGB = linearSupport;
}

TEST(PlayerSettingsTest, OrientationsOutOfRangeAreReported) {
  ObjectHandle handle = ProduceForTest(ClassID::PlayerSettings);
  LogCapture log;
  EXPECT_FALSE(As<PlayerSettings>(handle).GetAutorotationAllowed(4));
  EXPECT_TRUE(log.Contains("orientation out of range"));
  EXPECT_TRUE(As<PlayerSettings>(handle).GetAutorotationAllowed(2));
}

TEST(PlayerSettingsTest, TheDefaultCursorComesFromTheSettingsWhenTheyHaveOne) {
  ObjectHandle handle = ProduceForTest(ClassID::PlayerSettings);
  auto& settings = As<PlayerSettings>(handle);
  ObjectHandle texture = ProduceForTest(ClassID::Texture2D);
  settings.defaultCursor = static_cast<Texture2D*>(texture.get());
  settings.cursorHotspot = {2.0f, 5.0f};
  settings.ApplyDefaultCursor();
  EXPECT_EQ(GetDefaultCursorInstanceID(), texture->GetInstanceID());

  settings.defaultCursor = nullptr;
  settings.cursorHotspot = {9.0f, 9.0f};
  settings.ApplyDefaultCursor();
  EXPECT_EQ(GetDefaultCursorInstanceID(), texture->GetInstanceID());  // untouched
  EXPECT_EQ(GetDefaultCursorHotspot().x, 2.0f);
}

TEST(BuildSettingsTest, LevelFilesNamesAndHashes) {
  ObjectHandle handle = ProduceForTest(ClassID::BuildSettings);
  auto& build = As<BuildSettings>(handle);
  build.levels = {"Assets/A.scene", "Assets/Menus/B.scene", "Assets/Menus/C.v2.scene",
                  "Assets/Other/b.scene"};
  build.runtimeClassHashes = {{4, 44}, {1, 11}};
  build.AwakeFromLoad(kAwakeFromFile);
  EXPECT_EQ(build.GetLevelFileName(0), "mainData");
  EXPECT_EQ(build.GetLevelFileName(1), "level0");
  EXPECT_EQ(build.GetLevelFileName(2), "level1");
  EXPECT_EQ(build.GetLevelFileName(4), "");
  EXPECT_EQ(build.GetLevelFileName(-1), "");
  EXPECT_EQ(build.GetLevelShortName(2), "C.v2");  // only the last extension goes
  EXPECT_EQ(build.GetLevelIndexForName("b"), 1);  // case ignored, the first wins
  EXPECT_EQ(build.GetLevelIndexForName("D"), -1);
  EXPECT_EQ(build.GetClassHash(4), 44u);
  EXPECT_EQ(build.GetClassHash(5), 0u);

  build.levels.clear();
  build.AwakeFromLoad(kAwakeFromFile);
  EXPECT_EQ(build.GetLevelCount(), 1);
  EXPECT_EQ(build.GetLevelShortName(0), "");
  EXPECT_EQ(build.GetLevelFileName(0), "mainData");
}

TEST(BuildSettingsTest, ReservedFlagBytesAreIgnored) {
  ObjectHandle handle = ProduceForTest(ClassID::BuildSettings);
  std::vector<uint8_t> bytes = Bytes(*handle);
  // After the empty level list (4 bytes) and hasRenderTexture: six reserved flags, three shadow flags and
  // one more reserved flag.
  for (size_t reserved : {5u, 6u, 7u, 8u, 9u, 10u, 14u})
    bytes[reserved] = 0x5A;
  ObjectHandle read = ProduceForTest(ClassID::BuildSettings);
  Read(*read, bytes);
  EXPECT_EQ(Bytes(*read), Bytes(*handle));
}

class QualitySettingsTest : public testing::Test {
 protected:
  QualitySettingsTest() {
    PlayerPrefs::UseFile(m_Prefs / "prefs.json");
    InitScreenManager();
  }
  ~QualitySettingsTest() override { ReleaseScreenManager(); }

  QualitySettings& Quality() { return As<QualitySettings>(m_Quality); }

 private:
  TempFolder m_Prefs;
  ObjectHandle m_Quality = ProduceForTest(ClassID::QualitySettings);
};

TEST_F(QualitySettingsTest, LevelsAreClampedAndRememberedAcrossLaunches) {
  Quality().SetQualityLevel(99, false);
  EXPECT_EQ(Quality().GetCurrentIndex(), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("OrvexGraphicsQuality", -9), 5);
  Quality().SetQualityLevel(-3, false);
  EXPECT_EQ(Quality().GetCurrentIndex(), 0);

  PlayerPrefs::SetInt("OrvexGraphicsQuality", -1);
  Quality().AwakeFromLoad(kAwakeFromFile);  // the next launch
  EXPECT_EQ(Quality().GetCurrentIndex(), 0);
  PlayerPrefs::SetInt("OrvexGraphicsQuality", 4);
  Quality().AwakeFromLoad(kAwakeFromFile);
  EXPECT_EQ(Quality().GetCurrentIndex(), 4);
  EXPECT_EQ(Texture::GetAnisotropicFilteringMode(), 2);  // the level was applied
}

TEST_F(QualitySettingsTest, ExpensiveChangesRebuildTheScreenOnlyWhenAskedAndNeeded) {
  ScreenManager& screen = GetScreenManager();
  screen.ApplyPendingResolution();
  Quality().SetQualityLevel(3, false);
  Quality().SetQualityLevel(4, false);  // anti-aliasing 0 -> 2, without the flag
  EXPECT_FALSE(screen.ApplyPendingResolution());
  Quality().SetQualityLevel(3, false);
  Quality().SetQualityLevel(4, true);
  EXPECT_TRUE(screen.ApplyPendingResolution());
  Quality().SetQualityLevel(5, true);  // same anti-aliasing and sync as "Beautiful"
  EXPECT_FALSE(screen.ApplyPendingResolution());

  Quality().SetVSyncCount(5);
  EXPECT_EQ(Quality().GetCurrent().vSyncCount, 2);
  EXPECT_TRUE(screen.ApplyPendingResolution());
  Quality().SetVSyncCount(2);  // unchanged: not even the screen is touched
  EXPECT_FALSE(screen.ApplyPendingResolution());
}

TEST_F(QualitySettingsTest, StoredValuesAreClamped) {
  std::vector<QualitySetting> levels(3);
  levels[0].antiAliasing = 3;
  levels[1].antiAliasing = 6;
  levels[2].antiAliasing = 16;
  levels[2].shadowCascades = 3;
  levels[2].shadowDistance = -4.0f;
  levels[2].maximumLODLevel = 11;
  Quality().SetLevels(levels);
  Quality().CheckConsistency();
  EXPECT_EQ(Quality().GetLevels()[0].antiAliasing, 2);
  EXPECT_EQ(Quality().GetLevels()[1].antiAliasing, 4);
  EXPECT_EQ(Quality().GetLevels()[2].antiAliasing, 8);
  EXPECT_EQ(Quality().GetLevels()[2].shadowCascades, 2);
  EXPECT_EQ(Quality().GetLevels()[2].shadowDistance, 0.0f);
  EXPECT_EQ(Quality().GetLevels()[2].maximumLODLevel, 7);

  Quality().SetLevels({});
  Quality().CheckConsistency();
  ASSERT_EQ(Quality().GetLevels().size(), 1u);
  EXPECT_EQ(Quality().GetLevels()[0].name, "Good");
  EXPECT_EQ(Quality().GetCurrentIndex(), 0);
}

}  // namespace
