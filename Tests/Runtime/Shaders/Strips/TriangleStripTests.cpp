#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "Runtime/Shaders/Strips/TriangleStrips.h"

namespace {

using Triangle = std::array<uint32_t, 3>;

// A triangle with its smallest vertex first: equal for every rotation, different for the other winding.
Triangle Canonical(Triangle t) {
  while (t[0] > t[1] || t[0] > t[2])
    t = {t[1], t[2], t[0]};
  return t;
}

std::vector<Triangle> SortedTriangles(const std::vector<uint32_t>& list) {
  std::vector<Triangle> triangles;
  for (size_t i = 0; i + 2 < list.size(); i += 3)
    triangles.push_back(Canonical({list[i], list[i + 1], list[i + 2]}));
  std::sort(triangles.begin(), triangles.end());
  return triangles;
}

// A w x h grid of quads, two triangles each, all wound the same way.
std::vector<uint32_t> Grid(uint32_t w, uint32_t h) {
  std::vector<uint32_t> indices;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t a = y * (w + 1) + x, b = a + 1, c = a + w + 1, d = c + 1;
      indices.insert(indices.end(), {a, b, c, c, b, d});
    }
  }
  return indices;
}

std::vector<uint32_t> Destripified(const std::vector<uint32_t>& strip) {
  std::vector<uint32_t> list;
  AppendStripAsTriangles32(strip.data(), static_cast<int>(strip.size()), list);
  return list;
}

TEST(StripifyTests, SmallMeshesGiveTheDocumentedStrips) {
  struct Case {
    const char* name;
    std::vector<uint32_t> triangles;
    std::vector<uint32_t> strip;
  };
  const Case cases[] = {
      {"one triangle keeps its winding", {0, 1, 2}, {2, 0, 1}},
      {"two triangles sharing an edge", {0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
      // first strip, the joint (its last vertex, the next first), one more copy, then the second strip
      {"two disjoint triangles", {0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> strip;
    ASSERT_TRUE(Stripify(c.triangles.data(), static_cast<int>(c.triangles.size()), strip));
    EXPECT_EQ(strip, c.strip);
    EXPECT_EQ(CountTrianglesInStrip32(strip.data(), static_cast<int>(strip.size())),
              static_cast<int>(c.triangles.size() / 3));
    EXPECT_EQ(SortedTriangles(Destripified(strip)), SortedTriangles(c.triangles));
  }
}

TEST(StripifyTests, RefusesWhatHoldsNoStrip) {
  const std::vector<uint32_t> threeShareAnEdge = {0, 1, 2, 1, 0, 3, 0, 1, 4};
  const std::vector<uint32_t> partial = {0, 1};
  std::vector<uint32_t> strip = {7, 7, 7};
  EXPECT_FALSE(Stripify(threeShareAnEdge.data(), 9, strip));
  EXPECT_TRUE(strip.empty());
  strip = {7};
  EXPECT_FALSE(Stripify(partial.data(), 2, strip));
  EXPECT_TRUE(strip.empty());
  EXPECT_FALSE(Stripify(partial.data(), 0, strip));
}

TEST(StripifyTests, IgnoresATrailingPartialTriangle) {
  const std::vector<uint32_t> indices = {0, 1, 2, 9, 9};
  std::vector<uint32_t> strip;
  ASSERT_TRUE(Stripify(indices.data(), 5, strip));
  EXPECT_EQ(strip, (std::vector<uint32_t>{2, 0, 1}));
}

// Every triangle comes back exactly once with its winding, read by our own unroller and by an independent
// one (meshoptimizer's), for meshes with holes, seams of reversed winding and several pieces.
TEST(StripifyTests, GridsRoundTripThroughTheStrip) {
  std::vector<std::vector<uint32_t>> meshes = {Grid(1, 1), Grid(7, 1), Grid(16, 16), Grid(5, 9)};
  std::vector<uint32_t> holes = Grid(12, 12);
  for (size_t quad = 0; quad < holes.size() / 6; quad += 5)
    std::fill_n(holes.begin() + quad * 6, 6, 0xFFFFFFFFu);
  holes.erase(std::remove(holes.begin(), holes.end(), 0xFFFFFFFFu), holes.end());
  meshes.push_back(holes);
  std::vector<uint32_t> flipped = Grid(6, 6);
  for (size_t i = 0; i < flipped.size() / 2; i += 3)
    std::swap(flipped[i + 1], flipped[i + 2]);
  meshes.push_back(flipped);

  for (const std::vector<uint32_t>& mesh : meshes) {
    std::vector<uint32_t> strip;
    ASSERT_TRUE(Stripify(mesh.data(), static_cast<int>(mesh.size()), strip));
    EXPECT_EQ(SortedTriangles(Destripified(strip)), SortedTriangles(mesh));

    std::vector<uint32_t> oracle(meshopt_unstripifyBound(strip.size()));
    oracle.resize(meshopt_unstripify(oracle.data(), strip.data(), strip.size(), ~0u));
    EXPECT_EQ(SortedTriangles(oracle), SortedTriangles(mesh));
  }
}

TEST(StripUnrollTests, SkipsDegenerateTrianglesAndUndoesTheAlternatingWinding) {
  const uint16_t strip[] = {0, 1, 2, 2, 3, 4};
  EXPECT_EQ(CountTrianglesInStrip(strip, 6), 2);
  EXPECT_EQ(CountTrianglesInStrip(strip, 2), 0);

  uint16_t list16[6] = {};
  DestripifyIndices(strip, 6, list16);
  EXPECT_EQ(std::vector<uint16_t>(list16, list16 + 6), (std::vector<uint16_t>{0, 1, 2, 3, 2, 4}));

  uint32_t list32[6] = {};
  DestripifyToTriangles32(strip, 6, list32);
  EXPECT_EQ(std::vector<uint32_t>(list32, list32 + 6), (std::vector<uint32_t>{0, 1, 2, 3, 2, 4}));

  const uint32_t strip32[] = {0, 1, 2, 2, 3, 4};
  DestripifyToTriangles32From32(strip32, 6, list32);
  EXPECT_EQ(std::vector<uint32_t>(list32, list32 + 6), (std::vector<uint32_t>{0, 1, 2, 3, 2, 4}));

  std::vector<uint32_t> appended = {9, 9, 9};
  AppendStripAsTriangles(strip, 6, appended);
  EXPECT_EQ(appended, (std::vector<uint32_t>{9, 9, 9, 0, 1, 2, 3, 2, 4}));
}

}  // namespace
