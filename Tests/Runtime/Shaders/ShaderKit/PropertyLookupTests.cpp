#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/Parser/TagRegistry.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKit/ShaderKitGlobals.h"

namespace ShaderKit {
namespace {

int PropertyId(const char* name) {
  return FastPropertyName().Init(name);
}

TEST(PropertyLookupTests, ValuesComeFromBuiltinsTheSheetTheGlobalSheetOrADefault) {
  PropertySheet sheet;
  const int own = PropertyId("_LookupOwn"), global = PropertyId("_LookupGlobal"),
            nowhere = PropertyId("_LookupNowhere");
  const float ownValue[4] = {1, 2, 3, 4}, globalValue[4] = {5, 6, 7, 8};
  sheet.SetVector(own, ownValue);
  GetGlobalPropertySheet().SetVector(global, globalValue);
  GetGlobalPropertySheet().SetVector(own, globalValue);
  struct Case {
    int id;
    int status;
    float first;
  };
  const Case cases[] = {
      {own, kFoundInSheet, 1}, {global, kFoundInGlobalSheet, 5},        {nowhere, kNotFound, 0},
      {-1, kNoProperty, 0},    {PropertyId("_Time"), kFoundBuiltin, 0}, {PropertyId("bump"), kNotFound, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int status = -1;
    const float* value = PropertySheet::LookupWithGlobalFallbackB(&sheet, c.id, status);
    EXPECT_EQ(status, c.status);
    if (c.status != kFoundBuiltin) {
      EXPECT_EQ(value[0], c.first);
    }
  }
}

TEST(PropertyLookupTests, MatrixDefaultsAreIdentitiesAsLongAsTheReportedCount) {
  int count = 0, status = -1;
  const float* values = PropertySheet::LookupFloatArrayWithGlobalFallback(nullptr, -1, count, status);
  EXPECT_EQ(status, kNoProperty);
  ASSERT_EQ(count, 16 * 16);
  for (int matrix = 0; matrix < 16; ++matrix) {
    EXPECT_EQ(values[matrix * 16], 1.0f);
    EXPECT_EQ(values[matrix * 16 + 1], 0.0f);
    EXPECT_EQ(values[matrix * 16 + 15], 1.0f);
  }
  PropertySheet::LookupFloatArrayWithGlobalFallback(nullptr, PropertyId("_Time"), count, status);
  EXPECT_EQ(status, kNotFound);  // a vector built-in is no matrix
}

TEST(PropertyLookupTests, ATextureOfAnotherDimensionFallsBackToTheGlobalSheetOrTheDefault) {
  PropertySheet sheet;
  const int id = PropertyId("_LookupTex");
  sheet.GetOrCreateTexEnv(id).SetTexture(5, 2);
  int status = -1;
  EXPECT_EQ(PropertySheet::LookupTexEnvWithGlobalFallback(&sheet, id, 2, status).GetTextureID(), 5u);
  EXPECT_EQ(status, kFoundInSheet);
  const TexEnv& cube = PropertySheet::LookupTexEnvWithGlobalFallback(&sheet, id, 4, status);
  EXPECT_EQ(status, kNotFound);
  EXPECT_EQ(cube.GetDimension(), 4);
  EXPECT_EQ(cube.GetTextureID(), 0u);
  GetGlobalPropertySheet().GetOrCreateTexEnv(id).SetTexture(9, 4);
  EXPECT_EQ(PropertySheet::LookupTexEnvWithGlobalFallback(&sheet, id, 4, status).GetTextureID(), 9u);
  EXPECT_EQ(status, kFoundInGlobalSheet);
  // Text may name a vector built-in as a texture: it is found nowhere.
  PropertySheet::LookupTexEnvWithGlobalFallback(&sheet, PropertyId("_Time"), 2, status);
  EXPECT_EQ(status, kNotFound);
}

}  // namespace
}  // namespace ShaderKit

namespace ShaderKit {
namespace {

TEST(PropertySheetTests, GettersInsertNothingAndSettersInsert) {
  PropertySheet sheet;
  const int name = PropertyId("_SheetValue");
  EXPECT_EQ(*sheet.GetFloat(name), 0.0f);
  EXPECT_EQ(sheet.GetVector(name)[3], 0.0f);
  EXPECT_FALSE(sheet.HasProperty(name));
  sheet.SetVectorComponent(name, 2, 5.0f);
  EXPECT_TRUE(sheet.HasProperty(name));
  EXPECT_EQ(std::vector<float>(sheet.GetVector(name), sheet.GetVector(name) + 4),
            (std::vector<float>{0, 0, 5, 0}));
}

TEST(PropertySheetTests, MatricesKeepTheirRangeWhileTheyFit) {
  PropertySheet sheet;
  const int name = PropertyId("_SheetMatrix");
  const std::vector<float> sixteen(16, 1.0f), four(4, 2.0f);
  sheet.SetFloatArray(name, sixteen.data(), 16);
  const float* first = nullptr;
  int count = 0;
  first = sheet.FindFloatArray(name, count);
  sheet.SetFloatArray(name, four.data(), 4);
  EXPECT_EQ(sheet.FindFloatArray(name, count), first);
  EXPECT_EQ(count, 4);
  const int before = sheet.GetMemoryUsage();
  sheet.SetFloatArray(name, sixteen.data(), 16);
  EXPECT_EQ(sheet.GetMemoryUsage(), before + 16);  // moved to the end, the storage grew by 16
  EXPECT_EQ(sheet.FindFloatArray(name, count)[15], 1.0f);
  EXPECT_EQ(count, 16);
}

TEST(PropertySheetTests, CopiesAreIndependent) {
  auto* sheet = new PropertySheet;
  const int name = PropertyId("_SheetCopied");
  const float value[4] = {1, 2, 3, 4};
  sheet->SetVector(name, value);
  sheet->AddColorProperty(name);
  auto* copy = new PropertySheet(*sheet);
  copy->SetVectorComponent(name, 0, 9.0f);
  EXPECT_EQ(sheet->FindVector(name)[0], 1.0f);
  EXPECT_TRUE(copy->IsColorProperty(name));
  sheet->Retain();
  sheet->Release();
  sheet->Release();
  copy->Release();
}

}  // namespace
}  // namespace ShaderKit

namespace ShaderKit {
namespace {

TEST(PropertyLookupTests, TextureDimensionAndGenerationOfANamedTexture) {
  PropertySheet sheet;
  const int id = PropertyId("_LookupDimension");
  TexEnv& texEnv = sheet.GetOrCreateTexEnv(id);
  texEnv.SetTexture(3, 4);
  texEnv.SetTexGen(2);
  int dimension = 0, texGen = 0;
  EXPECT_TRUE(GetTextureDimensionAndTexGen(&sheet, id, dimension, texGen));
  EXPECT_EQ(dimension, 4);
  EXPECT_EQ(texGen, 2);
  EXPECT_FALSE(GetTextureDimensionAndTexGen(&sheet, PropertyId("_LookupNoTexture"), dimension, texGen));
  EXPECT_EQ(dimension, -1);
  EXPECT_EQ(texGen, -1);
  EXPECT_FALSE(GetTextureDimensionAndTexGen(&sheet, PropertyId("_Time"), dimension, texGen));
}

TEST(PropertyLookupTests, OnlyVolumeTexturesDependOnTheDevice) {
  const bool saved = GetDeviceCaps().supports3DTextures;
  GetDeviceCaps().supports3DTextures = false;
  EXPECT_TRUE(IsTextureDimensionSupported(2));
  EXPECT_TRUE(IsTextureDimensionSupported(4));
  EXPECT_FALSE(IsTextureDimensionSupported(3));
  GetDeviceCaps().supports3DTextures = true;
  EXPECT_TRUE(IsTextureDimensionSupported(3));
  GetDeviceCaps().supports3DTextures = saved;
}

}  // namespace
}  // namespace ShaderKit

namespace ShaderKit {
namespace {

TEST(ShaderKitGlobalsTests, InitialisingTwiceKeepsTheFirstStateAndCleanupStartsAfresh) {
  InitShaderKitGlobals();
  EXPECT_EQ(GetGlobalMaximumShaderLOD(), 2147483647);
  SetGlobalMaximumShaderLOD(300);
  const float value[4] = {1, 2, 3, 4};
  GetGlobalPropertySheet().SetVector(PropertyId("_GlobalsKept"), value);
  InitShaderKitGlobals();
  EXPECT_EQ(GetGlobalMaximumShaderLOD(), 300);
  EXPECT_NE(GetGlobalPropertySheet().FindVector(PropertyId("_GlobalsKept")), nullptr);

  CurrentShaderName() = "Last/Parsed";
  const int tag = TagNameToID("GlobalsTag");
  CleanupShaderKitGlobals();
  EXPECT_TRUE(CurrentShaderName().empty());
  EXPECT_EQ(TagIDToName(tag), "<unknown tag>");
  EXPECT_FALSE(GetGlobalPropertySheet().HasProperty(PropertyId("_GlobalsKept")));
  InitShaderKitGlobals();
  EXPECT_EQ(GetGlobalMaximumShaderLOD(), 2147483647);
}

}  // namespace
}  // namespace ShaderKit
