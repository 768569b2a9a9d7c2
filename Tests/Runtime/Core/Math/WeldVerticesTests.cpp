#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/WeldVertices.h"

namespace {

// A cube as meshes store it: 6 faces × 4 corners, two triangles per face.
struct Cube {
  std::vector<Vector3f> positions;
  std::vector<WeldVertexAttribute> attributes;
  std::vector<uint16_t> indices;
};

Cube MakeCube() {
  Cube cube;
  const int faces[6][4][3] = {
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}};
  for (int face = 0; face < 6; ++face) {
    for (const auto& corner : faces[face]) {
      cube.positions.emplace_back(float(corner[0]), float(corner[1]), float(corner[2]));
      cube.attributes.push_back({float(face), {uint32_t(face), 0, 0, 0}});  // one normal per face
    }
    const auto base = uint16_t(face * 4);
    for (uint16_t offset : {0, 1, 2, 0, 2, 3})
      cube.indices.push_back(uint16_t(base + offset));
  }
  return cube;
}

TEST(WeldVerticesTest, PositionsOnlyKeepEightCornersAndRewriteIndices) {
  Cube cube = MakeCube();
  const std::vector<Vector3f> original = cube.positions;
  const std::vector<uint16_t> originalIndices = cube.indices;
  std::vector<uint16_t> remap;

  EXPECT_TRUE(WeldVertices(cube.positions, nullptr, cube.indices, &remap));

  ASSERT_EQ(cube.positions.size(), 8u);
  ASSERT_EQ(remap.size(), 24u);
  for (size_t i = 0; i < originalIndices.size(); ++i) {
    const Vector3f& before = original[originalIndices[i]];
    const Vector3f& after = cube.positions[cube.indices[i]];
    EXPECT_TRUE(before.x == after.x && before.y == after.y && before.z == after.z) << "index " << i;
  }
  EXPECT_EQ(remap[0], 0);  // the first corner is kept in place
  EXPECT_EQ(remap[8], 0);  // face 2 starts at the same corner
}

TEST(WeldVerticesTest, DifferingAttributesKeepEveryVertex) {
  Cube cube = MakeCube();
  const std::vector<uint16_t> originalIndices = cube.indices;

  EXPECT_FALSE(WeldVertices(cube.positions, &cube.attributes, cube.indices, nullptr));

  EXPECT_EQ(cube.positions.size(), 24u);
  EXPECT_EQ(cube.attributes.size(), 24u);
  EXPECT_EQ(cube.indices, originalIndices);
}

TEST(WeldVerticesTest, AttributeKeysWithinToleranceWeld) {
  std::vector<Vector3f> positions = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
  std::vector<WeldVertexAttribute> attributes = {
      {0.5f, {7, 0, 0, 0}}, {0.5f + 5e-7f, {7, 0, 0, 0}}, {0.5f, {8, 0, 0, 0}}};
  std::vector<uint16_t> indices = {0, 1, 2};

  EXPECT_TRUE(WeldVertices(positions, &attributes, indices, nullptr));

  EXPECT_EQ(positions.size(), 2u);
  EXPECT_EQ(indices, (std::vector<uint16_t>{0, 0, 1}));
}

}  // namespace
