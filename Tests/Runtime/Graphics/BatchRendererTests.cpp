#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Objects/PPtr.h"

namespace {

// Every draw the collector makes, in order: "R<id>" for a renderer drawn alone (with the x translation of
// the world matrix set for it), "B<count>" for a batch draw.
std::vector<std::string> g_Draws;

class RecordingRenderer : public BaseRenderer {
 public:
  RecordingRenderer(int id, uint8_t kind, bool canJoin = true)
      : BaseRenderer(static_cast<RendererType>(kind)), m_ID(id), m_CanJoin(canJoin) {}
  void Render(int subsetIndex, const VertexChannelBindings&) override {
    const float x = GetGfxDevice().GetWorldMatrix()[12];
    g_Draws.push_back("R" + std::to_string(m_ID) + "." + std::to_string(subsetIndex) + "@" +
                      std::to_string(static_cast<int>(x)));
  }
  bool CanJoinBatch() const override { return m_CanJoin; }
  void UpdateTransformInfo() override {}
  int GetLayer() const override { return 0; }
  int GetMaterialCount() const override { return 0; }
  PPtr<Material> GetMaterial(int) const override { return {}; }

 private:
  int m_ID;
  bool m_CanJoin;
};

void RecordBatch(const BatchInstance*, int count, const VertexChannelBindings&) {
  g_Draws.push_back("B" + std::to_string(count));
}

class BatchRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    g_Draws.clear();
    SetBatchDrawFunction(kRendererMesh, &RecordBatch);
    m_WithPositions.sourceMask = 0x1;
    m_OtherPass.sourceMask = 0x3;
    m_WithoutPositions.sourceMask = 0x4;
  }
  void TearDown() override { SetBatchDrawFunction(kRendererMesh, nullptr); }

  static Matrix4x4f At(float x) {
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.m_Data[12] = x;
    return matrix;
  }

  BatchRenderer m_Batcher;
  VertexChannelBindings m_WithPositions{}, m_OtherPass{}, m_WithoutPositions{};
};

TEST_F(BatchRendererTest, ConsecutiveDrawsOfOnePassAndKindDrawTogether) {
  RecordingRenderer a(1, kRendererMesh), b(2, kRendererMesh), c(3, kRendererMesh);
  m_Batcher.Add(&a, 0, &m_WithPositions, At(1), 0);
  m_Batcher.Add(&b, 0, &m_WithPositions, At(2), 0);
  EXPECT_TRUE(g_Draws.empty());
  m_Batcher.Add(&c, 1, &m_OtherPass, At(3), 0);
  EXPECT_EQ(g_Draws, (std::vector<std::string>{"B2"}));
  // A single held draw goes through the renderer itself, with its own matrix.
  m_Batcher.Flush();
  EXPECT_EQ(g_Draws, (std::vector<std::string>{"B2", "R3.1@3"}));
  EXPECT_EQ(m_Batcher.GetHeldCount(), 0u);
}

TEST_F(BatchRendererTest, DrawsThatCannotBatchGoThroughAtOnce) {
  RecordingRenderer held(1, kRendererParticleSystem), meshMode(2, kRendererParticleSystem, false);
  RecordingRenderer other(3, 2), noPositions(4, kRendererMesh);
  m_Batcher.Add(&held, 0, &m_WithPositions, At(1), 0);
  m_Batcher.Add(&meshMode, 0, &m_WithPositions, At(2), 0);  // same pass and kind: held stays held
  EXPECT_EQ(g_Draws, (std::vector<std::string>{"R2.0@2"}));
  EXPECT_EQ(m_Batcher.GetHeldCount(), 1u);

  m_Batcher.Add(&other, 0, &m_WithPositions, At(3), 0);  // another kind flushes, and kind 2 never batches
  m_Batcher.Add(&noPositions, 0, &m_WithoutPositions, At(4), 0);
  EXPECT_EQ(g_Draws, (std::vector<std::string>{"R2.0@2", "R1.0@1", "R3.0@3", "R4.0@4"}));
  EXPECT_EQ(m_Batcher.GetHeldCount(), 0u);
}

TEST_F(BatchRendererTest, AKindWithoutBatchDrawingDrawsEachHeldDraw) {
  RecordingRenderer a(1, kRendererSprite), b(2, kRendererSprite);
  m_Batcher.Add(&a, 0, &m_WithPositions, At(1), 0);
  m_Batcher.Add(&b, 0, &m_WithPositions, At(2), 0);
  m_Batcher.Flush();
  EXPECT_EQ(g_Draws, (std::vector<std::string>{"R1.0@1", "R2.0@2"}));
}

}  // namespace
