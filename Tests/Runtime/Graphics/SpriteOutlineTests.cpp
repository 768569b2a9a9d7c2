#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Polygon2D.h"
#include "Runtime/Graphics/SpriteOutline.h"
#include "Tests/Support/LogCapture.h"

namespace {

using Paths = std::vector<std::vector<Vector2f>>;

// A width × height block, opaque (alpha 255) where the predicate says so.
template <class Opaque>
std::vector<ColorRGBA32> Block(int width, int height, Opaque opaque) {
  std::vector<ColorRGBA32> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.emplace_back(255, 255, 255, opaque(x, y) ? 255 : 0);
  return pixels;
}

Paths Trace(const std::vector<ColorRGBA32>& pixels, int width, int height,
            SpriteOutlineSettings settings = {}) {
  return TraceSpriteOutline(pixels.data(), width, height, settings);
}

float SignedArea(const std::vector<Vector2f>& path) {
  float area = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const Vector2f& a = path[i];
    const Vector2f& b = path[(i + 1) % path.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2;
}

TEST(SpriteOutline, TransparentAndEmptyBlocksGiveNoPaths) {
  const auto none = [](int, int) { return false; };
  EXPECT_TRUE(Trace(Block(8, 8, none), 8, 8).empty());
  EXPECT_TRUE(TraceSpriteOutline(nullptr, 0, 0, {}).empty());
  // Alpha equal to the tolerance is transparent.
  std::vector<ColorRGBA32> half(16, ColorRGBA32(0, 0, 0, 128));
  SpriteOutlineSettings settings;
  settings.alphaTolerance = 128;
  EXPECT_TRUE(Trace(half, 4, 4, settings).empty());
}

TEST(SpriteOutline, OnePixelGrowsIntoOneCounterClockwisePath) {
  const auto centre = [](int x, int y) { return x == 4 && y == 4; };
  const Paths paths = Trace(Block(9, 9, centre), 9, 9);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_GT(SignedArea(paths[0]), 0);
  for (const Vector2f& p : paths[0]) {  // the plus of 5 pixels spans corners 3..6, on whole positions
    EXPECT_GE(p.x, 2);
    EXPECT_LE(p.x, 7);
    EXPECT_EQ(p.x, std::floor(p.x));
  }
}

TEST(SpriteOutline, RingHoleRunsClockwiseAndCanBeDropped) {
  const auto ring = [](int x, int y) {
    return x >= 4 && x < 28 && y >= 4 && y < 28 && !(x >= 10 && x < 22 && y >= 10 && y < 22);
  };
  const std::vector<ColorRGBA32> pixels = Block(32, 32, ring);
  const Paths withHoles = Trace(pixels, 32, 32);
  ASSERT_EQ(withHoles.size(), 2u);
  EXPECT_GT(SignedArea(withHoles[0]), 0);
  EXPECT_LT(SignedArea(withHoles[1]), 0);
  SpriteOutlineSettings noHoles;
  noHoles.holeDetection = false;
  EXPECT_EQ(Trace(pixels, 32, 32, noHoles).size(), 1u);
  SpriteOutlineSettings automatic;
  automatic.detail = -1;  // the hole (14 × 14 corners after growth) is below a quarter of 32 × 32
  EXPECT_EQ(Trace(pixels, 32, 32, automatic).size(), 1u);
}

TEST(SpriteOutline, ExtrusionIsCappedAt32) {
  const auto dot = [](int x, int y) { return x == 50 && y == 50; };
  const std::vector<ColorRGBA32> pixels = Block(101, 101, dot);
  SpriteOutlineSettings capped, huge;
  capped.extrude = 32;
  huge.extrude = 100;
  EXPECT_EQ(Trace(pixels, 101, 101, capped), Trace(pixels, 101, 101, huge));
}

TEST(SpriteOutline, FullBlockStaysInsideTheBlock) {
  const auto all = [](int, int) { return true; };
  for (const float detail : {0.0f, 0.25f, 1.0f}) {
    SpriteOutlineSettings settings;
    settings.detail = detail;
    const Paths paths = Trace(Block(64, 64, all), 64, 64, settings);
    ASSERT_EQ(paths.size(), 1u);
    for (const Vector2f& p : paths[0]) {
      EXPECT_TRUE(p.x >= 0 && p.x <= 64 && p.y >= 0 && p.y <= 64) << p.x << "," << p.y;
    }
    EXPECT_FLOAT_EQ(SignedArea(paths[0]), 64 * 64);
  }
}

TEST(Polygon2D, PathsAreSetWithinBounds) {
  Polygon2D polygon;
  ASSERT_EQ(polygon.GetPathCount(), 1u);
  EXPECT_EQ(polygon.GetPath(0), (std::vector<Vector2f>{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));
  LogCapture log;
  for (const int index : {1, -1}) {
    log.Clear();
    polygon.SetPath(index, {{0, 0}});
    EXPECT_TRUE(log.Contains("Failed setting path. Index is out of bounds."));
  }
  EXPECT_EQ(polygon.GetPath(0).size(), 4u);
  polygon.SetPathCount(3);
  EXPECT_EQ(polygon.GetPath(0).size(), 4u);
  EXPECT_TRUE(polygon.GetPath(2).empty());
  polygon.SetPathCount(0);
  polygon.SetPath(0, {{5, 6}});
  ASSERT_EQ(polygon.GetPathCount(), 1u);
  EXPECT_EQ(polygon.GetPath(0), (std::vector<Vector2f>{{5, 6}}));
}

}  // namespace
