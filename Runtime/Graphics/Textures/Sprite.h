#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/IntrusiveList.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

class IntermediateUser;
class Polygon2D;
class Texture2D;
struct VertexChannelBindings;

// One vertex of a sprite mesh: the position in the sprite's local space is stored, the texture coordinate
// is derived from the render data's uvTransform when the sprite loads.
struct SpriteVertex {
  Vector3f pos;
  Vector2f uv;

  static const char* GetTypeString() { return "SpriteVertex"; }
  static constexpr int kMinimumBinarySize = 12;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(pos, "pos");
  }
};

// The mesh a sprite is drawn with and where its pixels lie in the texture (which may be an atlas).
struct SpriteRenderData {
  // settingsRaw: bits 0-1 read 1 when the sprite was packed tightly (textureRect does not describe it);
  // bit 7 asks for the texture coordinates to be derived from uvTransform.
  static constexpr uint32_t kPackingModeMask = 3;
  static constexpr uint32_t kTightPacking = 1;
  static constexpr uint32_t kDeriveUVs = 0x80;

  PPtr<Texture2D> texture;
  std::vector<SpriteVertex> vertices;
  std::vector<uint16_t> indices;
  Rectf textureRect{0, 0, 0, 0};
  Vector2f textureRectOffset{0, 0};
  uint32_t settingsRaw = 0;
  Vector4f uvTransform{1, 0, 1, 0};  // pixel = (x * pos.x + y, z * pos.y + w)
  bool uvsDirty = true;

  // Derives the texture coordinates when they are out of date; stays dirty while the texture is not there.
  void UpdateUVs();
  bool IsTightlyPacked() const { return (settingsRaw & kPackingModeMask) == kTightPacking; }

  static const char* GetTypeString() { return "SpriteRenderData"; }
  static constexpr int kMinimumBinarySize = 60;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer);
};

// A rectangle cut out of a texture with a pivot, a scale (texture pixels per world unit), a nine-slice
// border and a prebuilt mesh in the sprite's local space. The sprite uploads nothing itself. One-frame
// renderers that draw it link into its users; when it goes each hears OnMeshDeleted and is left in no
// list. Main thread.
class Sprite : public NamedObject {
  ORVEX_CLASS(Sprite, NamedObject)
  ORVEX_DECLARE_TRANSFER

 public:
  Sprite(MemLabel label, ObjectCreationMode mode);
  ~Sprite() override;

  void AwakeFromLoad(int awakeMode) override;

  SpriteRenderData& GetRenderData() { return m_RD; }
  const SpriteRenderData& GetRenderData() const { return m_RD; }
  const Rectf& GetRect() const { return m_Rect; }
  void SetRect(const Rectf& rect) { m_Rect = rect; }
  const Vector2f& GetOffset() const { return m_Offset; }
  void SetOffset(const Vector2f& offset) { m_Offset = offset; }
  const Vector4f& GetBorder() const { return m_Border; }
  void SetBorder(const Vector4f& border) { m_Border = border; }
  float GetPixelsToUnits() const { return m_PixelsToUnits; }
  void SetPixelsToUnits(float pixelsToUnits) { m_PixelsToUnits = pixelsToUnits; }
  unsigned GetExtrude() const { return m_Extrude; }
  void SetExtrude(unsigned extrude) { m_Extrude = extrude; }

  // The quad of the rectangle around the pivot, in world units, 0.2 deep.
  AABB GetBounds() const;
  // Trimmed margins: left, bottom, right, top.
  Vector4f GetPadding() const;
  // The rectangle (outer) and the rectangle inside the border (inner) in texture coordinates of the
  // texture's device size; (0, 0, 1, 1) without a texture.
  Vector4f GetOuterUV() const;
  Vector4f GetInnerUV() const;
  // The smallest size the border allows: left + right, bottom + top.
  Vector2f GetMinSize() const { return {m_Border.x + m_Border.z, m_Border.y + m_Border.w}; }
  // Position, normal-less colour and first UV always; colour and second UV only when the pass reads them.
  static uint32_t GetVertexChannels(const VertexChannelBindings& passBindings);
  // The outline of the opaque pixels in sprite units; a negative extrude takes the sprite's own.
  void GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, Polygon2D& outline,
                       int extrude);

  // The sprite renderer records the fence of the device commands that read the mesh; destruction waits
  // for it so the device never reads freed vertices.
  void SetRenderFence(uint32_t fence) {
    m_RenderFence = fence;
    m_RenderFencePending = true;
  }
  void WaitForRenderFence();

  void AddUser(ListNode<IntermediateUser>& user) { m_Users.PushBack(user); }

  // After the textures were reloaded: every sprite derives its texture coordinates again on its next awake.
  static void MarkAllUVsDirty();

 private:
  Rectf m_Rect{0, 0, 0, 0};
  Vector2f m_Offset{0, 0};
  Vector4f m_Border{0, 0, 0, 0};
  SpriteRenderData m_RD;
  float m_PixelsToUnits = 100.0f;
  uint32_t m_Extrude = 0;
  uint32_t m_RenderFence = 0;
  bool m_RenderFencePending = false;
  IntrusiveList<IntermediateUser> m_Users;
};

// The outline of the opaque pixels of a sprite's rectangle of the texture, as closed paths in sprite units
// (pivot at the origin). Nothing changes when the texture is missing or its pixels cannot be read
// (reported).
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the sprite's values, in its order
void GenerateSpriteOutline(Texture2D* texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset,
                           float detail, uint8_t alphaTolerance, bool holeDetection, unsigned extrude,
                           Polygon2D& outline);
