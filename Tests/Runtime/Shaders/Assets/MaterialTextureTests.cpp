#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/TexEnv.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetsTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

using ShaderKit::BoundTexture;
using ShaderKit::PropertySheet;
using ShaderKit::TexEnv;

const char* const kTexturedShader = R"(Shader "Test/Textured" {
  Properties {
    _MainTex ("Base", 2D) = "white" {}
    _Cube ("Cube", Cube) = "" {}
    _Any ("Any", Any) = "" {}
  }
  SubShader { Pass { SetTexture [_MainTex] { combine texture } } }
})";

int TextureTestId(const char* text) {
  return FastPropertyName(text).index;
}

std::array<float, 4> VectorOf(const PropertySheet& sheet, const char* name) {
  const float* value = sheet.GetVector(TextureTestId(name));
  return {value[0], value[1], value[2], value[3]};
}

BoundTexture Bound(uint32_t id, int dimension) {
  BoundTexture bound;
  bound.textureID = id;
  bound.dimension = dimension;
  bound.uvScale[0] = 0.5f;
  bound.uvScale[1] = 0.75f;
  bound.texelSize[0] = 0.25f;
  bound.texelSize[1] = 0.5f;
  bound.texelSize[2] = 4.0f;
  bound.texelSize[3] = 2.0f;
  return bound;
}

class MaterialTextureTest : public ShaderAssetsTest {
 protected:
  void TearDown() override {
    for (Texture2D* texture : m_Textures)
      if (texture != nullptr) DestroyForTest(texture);
    ShaderAssetsTest::TearDown();
  }

  Material& MakeMaterial() { return *Material::CreateMaterial(MakeShader(kTexturedShader), 0); }
  Texture2D& MakeTexture(int width, int height) {
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1));
    m_Textures.push_back(texture);
    return *texture;
  }
  void DestroyTexture(Texture2D& texture) {
    std::replace(m_Textures.begin(), m_Textures.end(), &texture, static_cast<Texture2D*>(nullptr));
    DestroyForTest(&texture);
  }
  static const TexEnv& LiveTexEnv(Material& material, const char* name) {
    return *material.GetLiveProperties()->FindTexEnv(TextureTestId(name));
  }

  std::vector<Texture2D*> m_Textures;
};

TEST_F(MaterialTextureTest, ATextureOfAnotherDimensionIsReportedAndStaysAssigned) {
  struct Case {
    const char* property;
    int dimension;
    const char* message;  // null: accepted silently
  };
  const Case cases[] = {
      {"_MainTex", 4,
       "Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match"},
      {"_Cube", 2, "Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match"},
      {"_MainTex", 2, nullptr},
      {"_Any", 4, nullptr},
      {"_Any", 3, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.property) + " " + std::to_string(test.dimension));
    PropertySheet sheet(*MakeMaterial().GetLiveProperties());
    LogCapture log;
    const BoundTexture texture = Bound(77, test.dimension);
    const TexEnv& texEnv = sheet.SetTexture(TextureTestId(test.property), &texture);
    EXPECT_EQ(texEnv.GetTextureID(), 77u);
    EXPECT_EQ(texEnv.GetDimension(), test.dimension);
    if (test.message == nullptr) {
      EXPECT_TRUE(log.Empty()) << log.Text();
    } else {
      EXPECT_TRUE(log.Contains(test.message)) << log.Text();
      // The slot's own report comes first, without the property name.
      EXPECT_TRUE(log.Contains(
          std::string("Error assigning ") + ShaderKit::TextureDimensionName(test.dimension) + " texture to " +
          (test.dimension == 4 ? "2D" : "cubemap") + " texture property: Dimensions must match"))
          << log.Text();
    }
  }
}

TEST_F(MaterialTextureTest, CompanionsHoldThePlacementAndTheTexelSize) {
  PropertySheet sheet;
  const BoundTexture texture = Bound(5, 2);
  sheet.SetTexture(TextureTestId("_Tex"), &texture);
  EXPECT_EQ(VectorOf(sheet, "_Tex_ST"), (std::array<float, 4>{0.5f, 0.75f, 0, 0}));
  EXPECT_EQ(VectorOf(sheet, "_Tex_TexelSize"), (std::array<float, 4>{0.25f, 0.5f, 4, 2}));

  sheet.SetTextureScaleOffsetComponent(TextureTestId("_Tex"), 0, 2.0f);
  sheet.SetTextureScaleOffsetComponent(TextureTestId("_Tex"), 1, 4.0f);
  sheet.SetTextureScaleOffsetComponent(TextureTestId("_Tex"), 3, 0.125f);
  EXPECT_EQ(VectorOf(sheet, "_Tex_ST"), (std::array<float, 4>{1.0f, 3.0f, 0, 0.125f}));

  // The texture's UV-scale notification rewrites the mirrored value.
  sheet.GetOrCreateTexEnv(TextureTestId("_Tex")).SetUVScale(1.0f, 0.25f);
  EXPECT_EQ(VectorOf(sheet, "_Tex_ST"), (std::array<float, 4>{2.0f, 1.0f, 0, 0.125f}));

  sheet.SetTexture(TextureTestId("_Tex"), nullptr);
  EXPECT_EQ(VectorOf(sheet, "_Tex_TexelSize"), (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(VectorOf(sheet, "_Tex_ST"), (std::array<float, 4>{2.0f, 4.0f, 0, 0.125f}));
}

TEST_F(MaterialTextureTest, PlacementsSnapToNeutralAndRawTexturesCarryTheirOwnSizes) {
  PropertySheet sheet;
  const BoundTexture texture = Bound(5, 2);
  const int name = TextureTestId("_Tex");
  struct Case {
    float scaleX, scaleY, offsetX, offsetY;
    std::array<float, 4> placement;  // ST before the texture's UV scale (0.5, 0.75)
  };
  const Case cases[] = {{1.0000005f, 1.0f, 0.0000005f, 0.0f, {1, 1, 0, 0}},
                        {2.0f, 1.0f, 0.25f, 0.0f, {2, 1, 0.25f, 0}},
                        {1.0000005f, 3.0f, 0.0000005f, 0.5f, {1.0000005f, 3, 0.0000005f, 0.5f}}};
  for (const Case& test : cases) {
    const TexEnv& texEnv =
        sheet.SetTextureWithScaleOffset(name, &texture, test.scaleX, test.scaleY, test.offsetX, test.offsetY);
    EXPECT_EQ((std::array<float, 4>{texEnv.GetScaleOffset()[0], texEnv.GetScaleOffset()[1],
                                    texEnv.GetScaleOffset()[2], texEnv.GetScaleOffset()[3]}),
              test.placement);
    EXPECT_EQ(VectorOf(sheet, "_Tex_ST"),
              (std::array<float, 4>{0.5f * test.placement[0], 0.75f * test.placement[1], test.placement[2],
                                    test.placement[3]}));
  }

  const TexEnv& raw = sheet.SetTextureByID(name, 77, 64, 32, 1.0f / 64, 1.0f / 32, 0.5f, 0.25f);
  EXPECT_EQ(raw.GetTextureID(), 77u);
  EXPECT_EQ(raw.GetDimension(), 2);
  EXPECT_EQ(raw.GetUserOf(), nullptr);
  EXPECT_EQ(VectorOf(sheet, "_Tex_TexelSize"), (std::array<float, 4>{1.0f / 64, 1.0f / 32, 64, 32}));
  // The placement stays; the raw texture's UV scale (0.5, 0.25) applies to it.
  EXPECT_EQ(VectorOf(sheet, "_Tex_ST"),
            (std::array<float, 4>{0.5f * 1.0000005f, 0.25f * 3, 0.0000005f, 0.5f}));
  sheet.SetTextureByID(name, 0, 64, 32, 1.0f / 64, 1.0f / 32, 0.5f, 0.25f);
  EXPECT_EQ(VectorOf(sheet, "_Tex_TexelSize"), (std::array<float, 4>{1, 1, 1, 1}));

  TexEnv slot;
  slot.SetRawTexture(9, 0.5f, 2.0f);
  EXPECT_EQ(slot.GetTextureID(), 9u);
  EXPECT_EQ(slot.GetUVScale()[1], 2.0f);
  EXPECT_EQ(slot.GetScaleOffsetValue(), nullptr);
}

TEST_F(MaterialTextureTest, ABuiltinCompanionLandsInTheDeviceValues) {
  PropertySheet sheet;
  const BoundTexture texture = Bound(5, 2);
  sheet.SetTexture(TextureTestId("bump"), &texture);
  const int builtin = TextureTestId("bump_TexelSize");
  ASSERT_TRUE(FastPropertyName::IsKind(builtin, FastPropertyName::kBuiltinVector));
  const Vector4f& value =
      GetGfxDevice().GetBuiltinParamValues().GetVectorParam(FastPropertyName::NumberOf(builtin));
  EXPECT_EQ(value, Vector4f(0.25f, 0.5f, 4, 2));
  EXPECT_EQ(sheet.FindVector(builtin), nullptr);
  EXPECT_NE(sheet.FindVector(TextureTestId("bump_ST")), nullptr);
}

TEST_F(MaterialTextureTest, ACopiedSheetHasItsOwnCompanions) {
  PropertySheet source;
  const BoundTexture texture = Bound(5, 2);
  source.SetTexture(TextureTestId("_Tex"), &texture);
  PropertySheet copy(source);
  copy.SetTextureScaleOffsetComponent(TextureTestId("_Tex"), 2, 9.0f);
  EXPECT_EQ(VectorOf(copy, "_Tex_ST")[2], 9.0f);
  EXPECT_EQ(VectorOf(source, "_Tex_ST")[2], 0.0f);
  EXPECT_EQ(copy.FindTexEnv(TextureTestId("_Tex"))->GetOwner(), &copy);
}

TEST_F(MaterialTextureTest, WithoutATextureTheDeclaredDefaultBinds) {
  const int white = FastPropertyName::NumberOf(TextureTestId("white"));
  GetGfxDevice().GetBuiltinParamValues().GetTexEnvParam(white).SetTexture(42, 2);
  Material& material = MakeMaterial();
  material.SetTexture(TextureTestId("_MainTex"), nullptr);
  EXPECT_EQ(LiveTexEnv(material, "_MainTex").GetTextureID(), 42u);
  EXPECT_EQ(LiveTexEnv(material, "_MainTex").GetAssignedTextureID(), 0u);
  GetGfxDevice().GetBuiltinParamValues().GetTexEnvParam(white).SetTexture(0, 2);
}

TEST_F(MaterialTextureTest, AMaterialBindsARealTextureAndItsUserListFollows) {
  Material& material = MakeMaterial();
  Texture2D& texture = MakeTexture(4, 2);
  material.SetTexture(TextureTestId("_MainTex"), &texture);
  EXPECT_EQ(LiveTexEnv(material, "_MainTex").GetTextureID(), texture.GetTextureID());
  EXPECT_EQ(LiveTexEnv(material, "_MainTex").GetUserOf(), &texture);
  EXPECT_EQ(VectorOf(*material.GetLiveProperties(), "_MainTex_TexelSize"),
            (std::array<float, 4>{0.25f, 0.5f, 4, 2}));
  EXPECT_EQ(texture.GetTexEnvUserCount(), 1u);

  // A copy joins the list; a rebuilt sheet replaces its slots; destroying a material leaves it.
  Material* copy = Material::CreateMaterialCopy(material, 0);
  EXPECT_EQ(LiveTexEnv(*copy, "_MainTex").GetUserOf(), &texture);
  EXPECT_EQ(texture.GetTexEnvUserCount(), 2u);
  copy->SetShader(copy->GetShader());
  EXPECT_EQ(texture.GetTexEnvUserCount(), 2u);
  DestroyForTest(copy);
  EXPECT_EQ(texture.GetTexEnvUserCount(), 1u);
  EXPECT_EQ(LiveTexEnv(material, "_MainTex").GetUserIndex(), 0);

  material.SetTexture(TextureTestId("_MainTex"), nullptr);
  EXPECT_EQ(texture.GetTexEnvUserCount(), 0u);
  EXPECT_EQ(LiveTexEnv(material, "_MainTex").GetUserOf(), nullptr);
}

TEST_F(MaterialTextureTest, ADestroyedTextureLeavesNoSlotPointingAtIt) {
  Material& material = MakeMaterial();
  Texture2D& texture = MakeTexture(4, 4);
  material.SetTexture(TextureTestId("_MainTex"), &texture);
  PropertySheet copy(*material.GetLiveProperties());
  DestroyTexture(texture);
  EXPECT_EQ(LiveTexEnv(material, "_MainTex").GetUserOf(), nullptr);
  EXPECT_EQ(copy.FindTexEnv(TextureTestId("_MainTex"))->GetUserOf(), nullptr);
  EXPECT_EQ(material.GetTexture(TextureTestId("_MainTex")), nullptr);
  // Rebuilding and destroying the sheets afterwards touches no freed texture (checked under ASan).
  material.SetShader(material.GetShader());
}

}  // namespace
