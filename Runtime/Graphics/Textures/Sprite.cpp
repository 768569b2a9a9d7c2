#include "Runtime/Graphics/Textures/Sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Filters/Mesh/IntermediateUser.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/SpriteOutline.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/ObjectDefines.h"

namespace {

constexpr float kBoundsHalfDepth = 0.1f;
constexpr uint32_t kAlwaysSuppliedChannels = 0x0D;  // position, normal slot, first UV
constexpr uint32_t kChannelsOnRequest = 0x22;       // colour, second UV

// The size texture coordinates are relative to: the device's padded size for a texture the device cannot
// use at its own non-power-of-two size, else the data size.
Vector2f UVReferenceSize(const Texture2D& texture) {
  const int width = texture.GetDataWidth();
  const int height = texture.GetDataHeight();
  const bool padded = texture.GetDimension() == TextureDimension::Dim2D &&
                      (!Texture::IsPowerOfTwo(width) || !Texture::IsPowerOfTwo(height)) &&
                      !texture.IsNPOTUsable();
  if (padded) return {static_cast<float>(texture.GetGLWidth()), static_cast<float>(texture.GetGLHeight())};
  return {static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace

template <class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer) {
  TRANSFER(texture);
  TRANSFER(vertices);
  TRANSFER(indices);
  transfer.Align();
  TRANSFER(textureRect);
  TRANSFER(textureRectOffset);
  TRANSFER(settingsRaw);
  TRANSFER(uvTransform);
}

void SpriteRenderData::UpdateUVs() {
  if (!uvsDirty) return;
  if ((settingsRaw & kDeriveUVs) != 0) {
    const Texture2D* source = texture;
    if (source == nullptr) return;
    const Vector2f size = UVReferenceSize(*source);
    for (SpriteVertex& vertex : vertices) {
      vertex.uv.x = (uvTransform.x * vertex.pos.x + uvTransform.y) / size.x;
      vertex.uv.y = (uvTransform.z * vertex.pos.y + uvTransform.w) / size.y;
    }
  }
  uvsDirty = false;
}

Sprite::Sprite(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

// The users are left in no list by the list itself, after the device is done with the mesh.
Sprite::~Sprite() {
  WaitForRenderFence();
  // A user may leave the list when told (or destroy another user): walk a snapshot.
  std::vector<IntermediateUser*> users;
  m_Users.ForEach([&](IntermediateUser& user) { users.push_back(&user); });
  for (IntermediateUser* user : users)
    user->OnMeshDeleted();
  m_Users.Clear();
}

template <class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_Rect);
  TRANSFER(m_Offset);
  TRANSFER(m_Border);
  TRANSFER(m_PixelsToUnits);
  TRANSFER(m_Extrude);
  TRANSFER(m_RD);
  transfer.Align();
  if constexpr (TransferFunction::IsReading()) m_RD.uvsDirty = true;
}

ORVEX_IMPLEMENT_TRANSFER(Sprite)

void Sprite::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  m_RD.UpdateUVs();
}

void Sprite::WaitForRenderFence() {
  if (!m_RenderFencePending) return;
  GetGfxDevice().WaitOnCPUFence(m_RenderFence);
  m_RenderFencePending = false;
}

AABB Sprite::GetBounds() const {
  const float halfWidth = m_Rect.width / 2;
  const float halfHeight = m_Rect.height / 2;
  const float xs[2] = {(-halfWidth - m_Offset.x) / m_PixelsToUnits,
                       (halfWidth - m_Offset.x) / m_PixelsToUnits};
  const float ys[2] = {(-halfHeight - m_Offset.y) / m_PixelsToUnits,
                       (halfHeight - m_Offset.y) / m_PixelsToUnits};
  // A negative width or height still gives a proper box.
  const float minX = std::min(xs[0], xs[1]);
  const float maxX = std::max(xs[0], xs[1]);
  const float minY = std::min(ys[0], ys[1]);
  const float maxY = std::max(ys[0], ys[1]);
  return AABB(Vector3f((minX + maxX) / 2, (minY + maxY) / 2, 0.0f),
              Vector3f((maxX - minX) / 2, (maxY - minY) / 2, kBoundsHalfDepth));
}

Vector4f Sprite::GetPadding() const {
  const Rectf& trimmed = m_RD.textureRect;
  const Vector2f& offset = m_RD.textureRectOffset;
  return {offset.x, offset.y, m_Rect.width - (offset.x + trimmed.width),
          m_Rect.height - (offset.y + trimmed.height)};
}

Vector4f Sprite::GetOuterUV() const {
  const Texture2D* texture = m_RD.texture;
  if (texture == nullptr) return {0, 0, 1, 1};
  const float width = static_cast<float>(texture->GetGLWidth());
  const float height = static_cast<float>(texture->GetGLHeight());
  const Rectf& r = m_RD.textureRect;
  return {r.x / width, r.y / height, r.GetXMax() / width, r.GetYMax() / height};
}

Vector4f Sprite::GetInnerUV() const {
  const Texture2D* texture = m_RD.texture;
  if (texture == nullptr) return {0, 0, 1, 1};
  const float width = static_cast<float>(texture->GetGLWidth());
  const float height = static_cast<float>(texture->GetGLHeight());
  const Rectf& r = m_RD.textureRect;
  const Vector2f& o = m_RD.textureRectOffset;
  // The border is measured on the untrimmed rectangle, so trimmed margins shift it.
  const Vector4f padding = GetPadding();
  return {(r.x + m_Border.x - o.x) / width, (r.y + m_Border.y - o.y) / height,
          (r.GetXMax() - (m_Border.z - padding.z)) / width,
          (r.GetYMax() - (m_Border.w - padding.w)) / height};
}

uint32_t Sprite::GetVertexChannels(const VertexChannelBindings& passBindings) {
  return kAlwaysSuppliedChannels | (passBindings.sourceMask & kChannelsOnRequest);
}

void Sprite::GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, Polygon2D& outline,
                             int extrude) {
  const unsigned resolved = extrude < 0 ? m_Extrude : static_cast<unsigned>(extrude);
  GenerateSpriteOutline(m_RD.texture, m_PixelsToUnits, m_Rect, m_Offset, detail, alphaTolerance,
                        holeDetection, resolved, outline);
}

void Sprite::MarkAllUVsDirty() {
  std::vector<Object*> sprites;
  FindAllDerivedObjectPointers(ClassID::Sprite, &sprites, false);
  for (Object* sprite : sprites)
    static_cast<Sprite*>(sprite)->m_RD.uvsDirty = true;
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters): the settings in their usual order
void GenerateSpriteOutline(Texture2D* texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
                           float detail, uint8_t alphaTolerance, bool holeDetection, unsigned extrude,
                           Polygon2D& outline) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  if (texture == nullptr) return;
  const int textureWidth = texture->GetDataWidth();
  const int textureHeight = texture->GetDataHeight();
  // The whole pixels the rectangle touches, inside the texture; a block outside it has no pixels.
  const int x0 = std::max(0, static_cast<int>(std::floor(rect.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(rect.y)));
  const int x1 = std::min(static_cast<int>(std::ceil(rect.GetXMax())), textureWidth);
  const int y1 = std::min(static_cast<int>(std::ceil(rect.GetYMax())), textureHeight);
  const int width = x1 - x0;
  const int height = y1 - y0;

  std::vector<ColorRGBA32> pixels(static_cast<size_t>(std::max(0, textureWidth)) *
                                  static_cast<size_t>(std::max(0, textureHeight)));
  if (pixels.empty() || !texture->GetPixels32(0, pixels.data())) {
    ErrorString(
        "Sprite outline generation failed - could not read texture pixel data. Did you forget to make the "
        "texture "
        "readable?");
    return;
  }
  std::vector<ColorRGBA32> block;
  if (width > 0 && height > 0) {
    block.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = y0; row < y1; ++row) {
      const ColorRGBA32* source = pixels.data() + static_cast<size_t>(row) * textureWidth + x0;
      block.insert(block.end(), source, source + width);
    }
  }
  SpriteOutlineSettings settings;
  settings.detail = detail;
  settings.alphaTolerance = alphaTolerance;
  settings.holeDetection = holeDetection;
  settings.extrude = extrude;
  const std::vector<std::vector<Vector2f>> paths =
      block.empty() ? std::vector<std::vector<Vector2f>>()
                    : TraceSpriteOutline(block.data(), width, height, settings);

  const float originX = static_cast<float>(width) / 2 + offset.x - (rect.x - static_cast<float>(x0));
  const float originY = static_cast<float>(height) / 2 + offset.y - (rect.y - static_cast<float>(y0));
  outline.SetPathCount(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    std::vector<Vector2f> points;
    points.reserve(paths[i].size());
    for (const Vector2f& p : paths[i])
      points.emplace_back((p.x - originX) / pixelsToUnits, (p.y - originY) / pixelsToUnits);
    outline.SetPath(static_cast<int>(i), points);
  }
}
