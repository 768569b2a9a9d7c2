#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Filters/Mesh/IntermediateUser.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/SpriteOutline.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Tests/Runtime/Graphics/Textures/MadeObjectsTest.h"
#include "Tests/Support/LogCapture.h"

namespace {

class SpriteTest : public MadeObjectsTest {
 protected:
  Sprite* MakeSprite() { return Make<Sprite>(ClassID::Sprite); }
  Texture2D* MakeTexture(int width, int height) {
    Texture2D* texture = Make<Texture2D>(ClassID::Texture2D);
    EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1));
    return texture;
  }
};

void ExpectVector(const Vector3f& actual, const Vector3f& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// A one-frame renderer of a sprite: it leaves the list when told the sprite is gone, as real ones do.
class RecordingSpriteUser : public IntermediateUser {
 public:
  explicit RecordingSpriteUser(std::vector<const RecordingSpriteUser*>& told) : m_Told(told) {}
  void OnMeshChanged() override {}
  void OnMeshDeleted() override {
    m_Told.push_back(this);
    node.RemoveFromList();
  }
  ListNode<IntermediateUser> node{this};

 private:
  std::vector<const RecordingSpriteUser*>& m_Told;
};

TEST_F(SpriteTest, UsersHearThatTheSpriteIsGoneInOrder) {
  std::vector<const RecordingSpriteUser*> told;
  RecordingSpriteUser first(told), second(told);
  auto* sprite = static_cast<Sprite*>(Object::Produce(ClassID::Sprite, 0, kMemTexture, kCreateObjectDefault));
  sprite->AddUser(first.node);
  sprite->AddUser(second.node);
  Object::DestroySingleObject(sprite);
  EXPECT_EQ(told, (std::vector<const RecordingSpriteUser*>{&first, &second}));
  EXPECT_FALSE(first.node.IsInList());
  EXPECT_FALSE(second.node.IsInList());
}

TEST_F(SpriteTest, BoundsSurroundTheRectangleAroundThePivot) {
  Sprite* sprite = MakeSprite();
  EXPECT_FLOAT_EQ(sprite->GetPixelsToUnits(), 100.0f);
  ExpectVector(sprite->GetBounds().m_Extent, Vector3f(0, 0, 0.1f));

  struct Case {
    Rectf rect;
    Vector2f offset;
    Vector3f center, extent;
  };
  const Case cases[] = {
      {{0, 0, 100, 50}, {-50, -25}, {0.5f, 0.25f, 0}, {0.5f, 0.25f, 0.1f}},
      {{0, 0, 200, 100}, {0, 0}, {0, 0, 0}, {1, 0.5f, 0.1f}},
      {{0, 0, -100, 50}, {0, 0}, {0, 0, 0}, {0.5f, 0.25f, 0.1f}},  // a negative width still gives a box
  };
  for (const Case& c : cases) {
    sprite->SetRect(c.rect);
    sprite->SetOffset(c.offset);
    const AABB bounds = sprite->GetBounds();
    ExpectVector(bounds.m_Center, c.center);
    ExpectVector(bounds.m_Extent, c.extent);
  }
}

TEST_F(SpriteTest, TextureCoordinatesFollowTheTextureTheDeviceUses) {
  Sprite* sprite = MakeSprite();
  SpriteRenderData& data = sprite->GetRenderData();
  data.vertices = {{{0, 0, 0}, {7, 7}}, {{1, 1, 0}, {7, 7}}};
  data.uvTransform = Vector4f(100, 0, 60, 0);

  // Without the derive bit the coordinates stay as they were read.
  sprite->AwakeFromLoad(kAwakeDefault);
  EXPECT_FALSE(data.uvsDirty);
  EXPECT_FLOAT_EQ(data.vertices[1].uv.x, 7.0f);

  // With it, nothing happens until the texture is there.
  data.settingsRaw = SpriteRenderData::kDeriveUVs;
  data.uvsDirty = true;
  sprite->AwakeFromLoad(kAwakeDefault);
  EXPECT_TRUE(data.uvsDirty);

  struct Case {
    int npot;
    float u, v;
  };
  for (const Case& c : {Case{0, 100.0f / 128, 60.0f / 64}, Case{2, 1, 1}}) {
    GetDeviceCaps().npot = c.npot;
    data.texture = MakeTexture(100, 60);
    data.uvsDirty = true;
    sprite->AwakeFromLoad(kAwakeDefault);
    EXPECT_FALSE(data.uvsDirty);
    EXPECT_FLOAT_EQ(data.vertices[1].uv.x, c.u) << c.npot;
    EXPECT_FLOAT_EQ(data.vertices[1].uv.y, c.v) << c.npot;
  }

  // A texture reload derives them again at the next awake.
  Texture::ReloadAll(false, true, false);
  EXPECT_TRUE(data.uvsDirty);
}

TEST_F(SpriteTest, PaddingBordersAndUVRectangles) {
  Sprite* sprite = MakeSprite();
  EXPECT_EQ(sprite->GetOuterUV(), Vector4f(0, 0, 1, 1));
  EXPECT_EQ(sprite->GetInnerUV(), Vector4f(0, 0, 1, 1));

  sprite->SetRect({0, 0, 64, 64});
  sprite->SetBorder({10, 4, 6, 2});
  SpriteRenderData& data = sprite->GetRenderData();
  data.textureRect = {16, 32, 60, 50};
  data.textureRectOffset = {2, 3};
  EXPECT_EQ(sprite->GetMinSize(), Vector2f(16, 6));
  EXPECT_EQ(sprite->GetPadding(), Vector4f(2, 3, 2, 11));

  data.texture = MakeTexture(128, 128);
  EXPECT_EQ(sprite->GetOuterUV(), Vector4f(16.0f / 128, 32.0f / 128, 76.0f / 128, 82.0f / 128));
  EXPECT_EQ(sprite->GetInnerUV(), Vector4f((16.0f + 10 - 2) / 128, (32.0f + 4 - 3) / 128,
                                           (76.0f - (6 - 2)) / 128, (82.0f - (2 - 11)) / 128));
}

TEST_F(SpriteTest, StoredFormKeepsTheMeshWithAnOddIndexCount) {
  Sprite* source = MakeSprite();
  source->SetRect({1, 2, 3, 4});
  source->SetBorder({5, 6, 7, 8});
  source->SetExtrude(3);
  SpriteRenderData& data = source->GetRenderData();
  data.texture = MakeTexture(4, 4);
  data.vertices = {{{1, 2, 3}, {0, 0}}, {{4, 5, 6}, {0, 0}}, {{7, 8, 9}, {0, 0}}};
  data.indices = {0, 1, 2};
  data.textureRect = {9, 10, 11, 12};
  data.settingsRaw = 0x1234;

  DynamicArray<uint8_t> bytes;
  WriteObjectToVector(*source, bytes);
  // Name (4), rect 16, offset 8, border 16, scale 4, extrude 4, texture 8, 4 + 36 vertices, 4 + 6 indices and
  // 2 padding, rect 16, offset 8, settings 4, transform 16.
  EXPECT_EQ(bytes.size(), 4u + 16 + 8 + 16 + 4 + 4 + 8 + 40 + 12 + 16 + 8 + 4 + 16);

  Sprite* copy = MakeSprite();
  ReadObjectFromVector(*copy, bytes);
  const SpriteRenderData& read = copy->GetRenderData();
  EXPECT_EQ(copy->GetRect(), Rectf(1, 2, 3, 4));
  EXPECT_EQ(copy->GetExtrude(), 3u);
  ASSERT_EQ(read.vertices.size(), 3u);
  ExpectVector(read.vertices[2].pos, Vector3f(7, 8, 9));
  EXPECT_EQ(read.indices, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(read.textureRect, Rectf(9, 10, 11, 12));
  EXPECT_EQ(read.settingsRaw, 0x1234u);
  EXPECT_EQ(read.texture.GetInstanceID(), data.texture.GetInstanceID());
}

TEST_F(SpriteTest, OutlineOfTheOpaquePixelsInSpriteUnits) {
  Texture2D* texture = MakeTexture(8, 8);
  std::vector<ColorRGBAf> clear(64, ColorRGBAf(0, 0, 0, 0));
  texture->SetPixels(0, 0, 8, 8, 64, clear.data(), 0, 0);
  std::vector<ColorRGBAf> opaque(16, ColorRGBAf(1, 1, 1, 1));
  texture->SetPixels(2, 2, 4, 4, 16, opaque.data(), 0, 0);
  Sprite* sprite = MakeSprite();
  sprite->GetRenderData().texture = texture;
  sprite->SetRect({1.5f, 1, 6, 6});
  sprite->SetOffset({1, 0});
  sprite->SetPixelsToUnits(2);

  // The same block (pixels 1-7 by 1-6) traced directly, in corner units from its bottom-left corner.
  std::vector<ColorRGBA32> pixels(64);
  ASSERT_TRUE(texture->GetPixels32(0, pixels.data()));
  std::vector<ColorRGBA32> block;
  for (int row = 1; row < 7; ++row)
    block.insert(block.end(), pixels.begin() + row * 8 + 1, pixels.begin() + row * 8 + 8);
  SpriteOutlineSettings settings;
  settings.detail = 1.0f;
  const std::vector<std::vector<Vector2f>> traced = TraceSpriteOutline(block.data(), 7, 6, settings);
  ASSERT_EQ(traced.size(), 1u);

  Polygon2D outline;
  sprite->GenerateOutline(1.0f, 0, true, outline, -1);
  ASSERT_EQ(outline.GetPathCount(), 1u);
  ASSERT_EQ(outline.GetPath(0).size(), traced[0].size());
  // Pivot: the 7 x 6 block's centre, moved by the offset and by where the rectangle starts inside the block.
  for (size_t i = 0; i < traced[0].size(); ++i) {
    EXPECT_FLOAT_EQ(outline.GetPath(0)[i].x, (traced[0][i].x - (3.5f + 1 - 0.5f)) / 2);
    EXPECT_FLOAT_EQ(outline.GetPath(0)[i].y, (traced[0][i].y - 3.0f) / 2);
  }

  // A rectangle outside the texture has no pixels and gives no paths.
  sprite->SetRect({100, 100, 8, 8});
  sprite->GenerateOutline(1.0f, 0, true, outline, 0);
  EXPECT_EQ(outline.GetPathCount(), 0u);

  // Unreadable pixels are reported and leave the outline alone.
  texture->InitTexture(8, 8, kTexFormatDXT1, 0, 1);
  Polygon2D untouched;
  LogCapture log;
  sprite->SetRect({0, 0, 8, 8});
  sprite->GenerateOutline(1.0f, 0, true, untouched, 0);
  EXPECT_TRUE(log.Contains("Sprite outline generation failed - could not read texture pixel data."));
  EXPECT_EQ(untouched.GetPathCount(), 1u);
}

TEST_F(SpriteTest, VertexChannelsAddColourAndSecondUVOnlyOnRequest) {
  VertexChannelBindings bindings{};
  for (const auto& [requested, supplied] :
       {std::pair<uint32_t, uint32_t>{0, 0x0D}, {0xFF, 0x2F}, {0x02, 0x0F}}) {
    bindings.sourceMask = requested;
    EXPECT_EQ(Sprite::GetVertexChannels(bindings), supplied) << requested;
  }
}

}  // namespace
