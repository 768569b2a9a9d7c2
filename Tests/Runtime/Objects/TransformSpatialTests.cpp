#include <gtest/gtest.h>

#include "Tests/Runtime/Objects/TransformTestSupport.h"

namespace {

Quaternionf QuarterTurnAbout(const Vector3f& axis) {
  return EulerToQuaternion(axis * 1.5707964f);
}

// The world matrix as the product of every level's TRS matrix from the root down, computed apart from
// the transform's own code.
Matrix4x4f ProductOfLevels(const Transform& leaf) {
  Matrix4x4f product;
  product.SetIdentity();
  std::vector<const Transform*> levels;
  for (const Transform* level = &leaf; level != nullptr; level = level->GetParent())
    levels.insert(levels.begin(), level);
  for (const Transform* level : levels) {
    Matrix4x4f local;
    local.SetTRS(level->GetLocalPosition(), level->GetLocalRotation(), level->GetLocalScale());
    product *= local;
  }
  return product;
}

Vector3f Translation(const Matrix4x4f& m) {
  return {m[12], m[13], m[14]};
}

bool SameLinearPart(const Matrix4x4f& a, const Matrix4x4f& b) {
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) {
      if (std::fabs(a.Get(row, column) - b.Get(row, column)) > 1e-4f) return false;
    }
  }
  return true;
}

TEST(TransformSpatial, PointsThroughAScaledRoot) {
  ScopedGameObject root("root");
  Transform& t = root.transform();
  t.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(2, 2, 2));
  EXPECT_EQ(Vector3f(3, 2, 3), t.TransformPoint(Vector3f(1, 0, 0)));
  EXPECT_EQ(Vector3f(1, 0, 0), t.InverseTransformPoint(Vector3f(3, 2, 3)));
  Matrix4x4f world;
  EXPECT_EQ(1, t.GetLocalToWorldMatrix(world));
  EXPECT_EQ(Vector3f(1, 2, 3), Translation(world));

  // A flattened axis maps back to 0 instead of infinity.
  t.SetLocalScale(Vector3f(2, 0, 1));
  EXPECT_EQ(Vector3f(1, 0, 5), t.InverseTransformPoint(Vector3f(3, 7, 8)));
}

TEST(TransformSpatial, DirectionsIgnoreScaleAndPosition) {
  GameObjectChain chain(2);
  chain.Transform(0).SetLocalTRS(Vector3f(5, 5, 5), QuarterTurnAbout(Vector3f::yAxis), Vector3f(3, 3, 3));
  chain.Transform(1).SetLocalRotation(QuarterTurnAbout(Vector3f::yAxis));
  Transform& leaf = chain.Leaf();
  EXPECT_TRUE(NearlyEqual(Vector3f(-1, 0, 0), leaf.TransformDirection(Vector3f(1, 0, 0))));
  EXPECT_TRUE(NearlyEqual(Vector3f(1, 0, 0), leaf.InverseTransformDirection(Vector3f(-1, 0, 0))));
  for (const Vector3f& point : {Vector3f(1, 2, 3), Vector3f(-4, 0, 0.5f)})
    EXPECT_TRUE(NearlyEqual(point, leaf.InverseTransformPoint(leaf.TransformPoint(point))));
}

// Ten levels, each one unit along its parent's x and a quarter turn about z further: the positions go
// round a unit square, so level k sits at the square's corner k mod 4.
TEST(TransformSpatial, WorldPositionAndMatrixOfADeepLeafFollowTheRoot) {
  GameObjectChain chain(10);
  for (int i = 0; i < chain.Length(); ++i)
    chain.Transform(i).SetLocalTRS(Vector3f(i == 0 ? 0.0f : 1.0f, 0, 0), QuarterTurnAbout(Vector3f::zAxis),
                                   Vector3f::one);
  Transform& leaf = chain.Leaf();
  EXPECT_TRUE(NearlyEqual(Vector3f(0, 1, 0), leaf.GetPosition()));
  EXPECT_TRUE(NearlyEqual(Vector3f(-1, 1, 0), chain.Transform(6).GetPosition()));
  Matrix4x4f world;
  leaf.GetLocalToWorldMatrix(world);
  EXPECT_TRUE(NearlyEqual(ProductOfLevels(leaf), world));

  struct Move {
    std::function<void(Transform&)> apply;
    Vector3f leafPosition;
  };
  const Move moves[] = {
      {[](Transform& root) { root.SetPosition(Vector3f(5, 0, 0)); }, {5, 1, 0}},
      {[](Transform& root) { root.SetLocalScale(Vector3f(2, 2, 2)); }, {5, 2, 0}},
      {[](Transform& root) { root.SetLocalRotation(Quaternionf::identity); }, {7, 0, 0}},
  };
  for (const Move& move : moves) {
    move.apply(chain.Transform(0));
    EXPECT_TRUE(NearlyEqual(move.leafPosition, leaf.GetPosition()));
    EXPECT_FALSE(leaf.IsWorldMatrixCached());
    leaf.GetLocalToWorldMatrix(world);
    EXPECT_TRUE(NearlyEqual(move.leafPosition, Translation(world)));
    EXPECT_TRUE(NearlyEqual(ProductOfLevels(leaf), world));
    for (int i = 0; i < chain.Length(); ++i)
      EXPECT_TRUE(chain.Transform(i).IsWorldMatrixCached()) << i;  // the whole chain was filled in one pass
  }
}

TEST(TransformSpatial, ALongInvalidChainCachesTheDeepest32) {
  GameObjectChain chain(40);
  for (int i = 0; i < chain.Length(); ++i)
    chain.Transform(i).SetLocalTRS(Vector3f(0.5f, 0.25f, 0), QuarterTurnAbout(Vector3f(0, 0.1f, 0)),
                                   Vector3f(1.01f, 1.01f, 1.01f));
  chain.Transform(0).SetLocalPosition(Vector3f(1, 1, 1));  // every cache below is invalid now
  Matrix4x4f world;
  chain.Leaf().GetLocalToWorldMatrix(world);
  EXPECT_TRUE(NearlyEqual(ProductOfLevels(chain.Leaf()), world, 1e-3f));
  for (int i = 0; i < chain.Length(); ++i)
    EXPECT_EQ(i >= 8, chain.Transform(i).IsWorldMatrixCached()) << i;

  // The cached ancestors serve later queries as they are.
  Matrix4x4f middle;
  chain.Transform(20).GetLocalToWorldMatrix(middle);
  EXPECT_TRUE(NearlyEqual(ProductOfLevels(chain.Transform(20)), middle, 1e-3f));
}

TEST(TransformSpatial, WorldTypeCombinesScalesAndMirrors) {
  struct Case {
    Vector3f parentScale;
    Vector3f childScale;
    int worldType;
  };
  const Case cases[] = {
      {{1, -1, 1}, {-1, 1, 1}, 2},  // two mirrors cancel
      {{1, 1, 1}, {-1, 1, 1}, 6},  {{2, 2, 2}, {1, 1, 1}, 1},
      {{2, 2, 2}, {1, 2, 1}, 2},  // uniform is dropped under non-uniform
      {{1, 1, 1}, {1, 1, 1}, 0},
  };
  GameObjectChain chain(2);
  for (const Case& c : cases) {
    chain.Transform(0).SetLocalScale(c.parentScale);
    chain.Transform(1).SetLocalScale(c.childScale);
    Matrix4x4f world;
    Matrix4x4f scale;
    float uniform = 0;
    Vector3f position;
    Quaternionf rotation;
    EXPECT_EQ(c.worldType, chain.Leaf().GetLocalToWorldMatrix(world));
    EXPECT_EQ(c.worldType, chain.Leaf().GetPositionRotationAndType(position, rotation));
    EXPECT_EQ(c.worldType, chain.Leaf().GetRendererMatrices(world, scale, uniform));
  }
}

TEST(TransformSpatial, RendererAndScaleMatricesSplitOffWhatIsNotRotationAndTranslation) {
  GameObjectChain chain(2);
  chain.Transform(0).SetLocalTRS(Vector3f(1, 2, 3), QuarterTurnAbout(Vector3f::yAxis), Vector3f(2, 2, 2));
  chain.Transform(1).SetLocalTRS(Vector3f(0, 1, 0), Quaternionf::identity, Vector3f(3, 3, 3));
  Transform& leaf = chain.Leaf();
  Matrix4x4f world;
  Matrix4x4f scale;
  float uniform = 0;
  EXPECT_EQ(1, leaf.GetRendererMatrices(world, scale, uniform));
  EXPECT_FLOAT_EQ(6.0f, uniform);
  EXPECT_TRUE(scale.IsIdentity(1e-6f));
  EXPECT_TRUE(NearlyEqual(ProductOfLevels(leaf), world));

  chain.Transform(1).SetLocalScale(Vector3f(1, 3, 1));
  EXPECT_EQ(2, leaf.GetRendererMatrices(world, scale, uniform));
  EXPECT_FLOAT_EQ(1.0f, uniform);
  EXPECT_TRUE(NearlyEqual(leaf.GetPosition(), Translation(world)));
  Matrix4x4f recombined = world;
  recombined *= scale;
  EXPECT_TRUE(SameLinearPart(ProductOfLevels(leaf), recombined));
  Matrix4x4f scaleOnly;
  EXPECT_EQ(2, leaf.GetWorldScaleMatrix(scaleOnly));
  EXPECT_TRUE(NearlyEqual(scale, scaleOnly));
  EXPECT_TRUE(NearlyEqual(Vector3f(2, 6, 2), Vector3f(scale[0], scale[5], scale[10])));

  chain.Transform(0).SetLocalScale(Vector3f::one);
  chain.Transform(1).SetLocalScale(Vector3f::one);
  EXPECT_EQ(0, leaf.GetWorldScaleMatrix(scaleOnly));
  EXPECT_TRUE(scaleOnly.IsIdentity(1e-6f));
}

TEST(TransformSpatial, WorldToLocalInvertsLocalToWorld) {
  GameObjectChain chain(3);
  chain.Transform(0).SetLocalTRS(Vector3f(1, 2, 3), QuarterTurnAbout(Vector3f::xAxis), Vector3f(2, 1, 0.5f));
  chain.Transform(1).SetLocalTRS(Vector3f(-1, 0, 4), QuarterTurnAbout(Vector3f::zAxis), Vector3f(1, 1, 1));
  chain.Transform(2).SetLocalTRS(Vector3f(0, 3, 0), QuarterTurnAbout(Vector3f::yAxis), Vector3f(3, 3, 3));
  Transform& leaf = chain.Leaf();
  Matrix4x4f toWorld;
  Matrix4x4f toLocal;
  leaf.GetLocalToWorldMatrix(toWorld);
  leaf.GetWorldToLocalMatrix(toLocal);
  toLocal *= toWorld;
  EXPECT_TRUE(toLocal.IsIdentity(1e-4f));

  leaf.GetLocalToWorldMatrixNoScale(toWorld);
  leaf.GetWorldToLocalMatrixNoScale(toLocal);
  toLocal *= toWorld;
  EXPECT_TRUE(toLocal.IsIdentity(1e-4f));
  EXPECT_TRUE(NearlyEqual(leaf.GetPosition(), Translation(toWorld)));
}

TEST(TransformSpatial, WorldSettersConvertThroughTheParent) {
  GameObjectChain chain(2);
  chain.Transform(0).SetLocalTRS(Vector3f(1, 0, 0), QuarterTurnAbout(Vector3f::yAxis), Vector3f(2, 2, 2));
  Transform& child = chain.Leaf();
  const Quaternionf rotation = QuarterTurnAbout(Vector3f::xAxis);
  child.SetPositionAndRotation(Vector3f(3, 4, 5), rotation);
  EXPECT_TRUE(NearlyEqual(Vector3f(3, 4, 5), child.GetPosition()));
  EXPECT_TRUE(SameRotation(rotation, child.GetRotation()));

  // The plain world rotation setter stores what it computes; the normalising one rescales it.
  child.SetRotation(rotation * 2.0f);
  EXPECT_NEAR(2.0f, Magnitude(child.GetLocalRotation()), 1e-5f);
  child.SetRotationNormalized(rotation * 2.0f);
  EXPECT_NEAR(1.0f, Magnitude(child.GetLocalRotation()), 1e-6f);
  EXPECT_TRUE(SameRotation(rotation, child.GetRotation()));

  child.MoveLocalPointTo(Vector3f(10, 0, 0), Vector3f(0, 0, 1));
  EXPECT_TRUE(NearlyEqual(Vector3f(10, 0, 0), child.TransformPoint(Vector3f(0, 0, 1))));
}

TEST(TransformSpatial, LossyScaleAndRestoringItUnderANewParent) {
  GameObjectChain chain(2);
  chain.Transform(0).SetLocalTRS(Vector3f::zero, QuarterTurnAbout(Vector3f::zAxis), Vector3f(2, 3, 4));
  Transform& child = chain.Leaf();
  child.SetLocalScale(Vector3f(1, 1, 1));
  // The world rotation is taken out again: what is left is the parent's scale along its own axes.
  EXPECT_TRUE(NearlyEqual(Vector3f(2, 3, 4), child.GetLossyScale()));

  ScopedGameObject flat("flat");
  flat.transform().SetLocalScale(Vector3f(0, 1, 1));
  ASSERT_TRUE(child.SetParent(&flat.transform(), kWorldPositionStays));
  EXPECT_EQ(Vector3f::zero, child.GetLocalScale());  // the singular inverse is the zero matrix
  EXPECT_EQ(1, child.GetLocalTransformType());
}

TEST(TransformSpatial, RotationsAreNormalisedSafely) {
  ScopedGameObject object("Spinning");
  Transform& t = object.transform();
  t.SetLocalRotation(Quaternionf(0, 0, 0, 0));
  EXPECT_EQ(Quaternionf::identity, t.GetLocalRotation());
  t.SetLocalRotation(Quaternionf(0, 0, 0, 3));
  EXPECT_EQ(Quaternionf::identity, t.GetLocalRotation());

  t.SetLocalEulerAngles(Vector3f(30, 90, 0));
  const Vector3f angles = t.GetLocalEulerAngles();
  EXPECT_NEAR(30.0f, angles.x, 1e-3f);
  EXPECT_NEAR(90.0f, angles.y, 1e-3f);

  t.SetLocalRotation(Quaternionf::identity);
  t.RotateAroundInternal(Vector3f::yAxis, 1.5707964f);
  EXPECT_TRUE(NearlyEqual(Vector3f(0, 0, -1), t.TransformDirection(Vector3f::xAxis)));
  const Quaternionf before = t.GetLocalRotation();
  t.SetHasChanged(false);
  t.RotateAroundInternal(Vector3f(0.001f, 0, 0), 1.0f);  // |axis|² below 0.00001: nothing happens
  EXPECT_EQ(before, t.GetLocalRotation());
  EXPECT_FALSE(t.GetHasChanged());
}

TEST(TransformSpatial, DeferredSettersOnlyRecordRealChanges) {
  ScopedGameObject object("Animated");
  Transform& t = object.transform();
  t.SetLocalRotation(QuarterTurnAbout(Vector3f::yAxis));
  Matrix4x4f world;
  t.GetLocalToWorldMatrix(world);
  t.SetHasChanged(false);
  const Quaternionf rotation = t.GetLocalRotation();

  t.SetLocalRotationDeferred(-rotation);  // the same rotation
  t.SetLocalPositionDeferred(Vector3f(0.000001f, 0, 0));
  t.SetLocalScaleDeferred(Vector3f(1.000001f, 1, 1));
  EXPECT_EQ(rotation, t.GetLocalRotation());
  EXPECT_EQ(0, t.GetPendingChangeMask());

  t.SetLocalPositionDeferred(Vector3f(1, 0, 0));
  t.SetLocalScaleDeferred(Vector3f(-1, 1, 1));
  EXPECT_EQ(9, t.GetPendingChangeMask());
  EXPECT_EQ(6, t.GetLocalTransformType());
  EXPECT_TRUE(t.IsWorldMatrixCached());  // nothing is announced or invalidated yet
  EXPECT_FALSE(t.GetHasChanged());

  // Under a mirrored world matrix a rotation also counts as a scale change.
  t.SendPendingTransformChanged();
  t.GetLocalToWorldMatrix(world);
  t.SetLocalRotationDeferred(Quaternionf::identity);
  EXPECT_EQ(10, t.GetPendingChangeMask());
  t.SendPendingTransformChanged();
  EXPECT_TRUE(t.GetHasChanged());
  EXPECT_FALSE(t.IsWorldMatrixCached());
}

}  // namespace
