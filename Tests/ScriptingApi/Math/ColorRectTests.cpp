#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Math/Color.h"
#include "ScriptingApi/Math/Color32.h"
#include "ScriptingApi/Math/Rect.h"
#include "ScriptingApi/Math/Vector3.h"
#include "ScriptingApi/Math/Vector4.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace colorrecttest {

using OrvexEngine::Color;
using OrvexEngine::Color32;
using OrvexEngine::Rect;
using OrvexEngine::Vector2;

void ExpectBytes(const Color32& expected, const Color32& actual) {
  EXPECT_EQ(expected.r, actual.r);
  EXPECT_EQ(expected.g, actual.g);
  EXPECT_EQ(expected.b, actual.b);
  EXPECT_EQ(expected.a, actual.a);
}

TEST(Color32, ConversionClampsAndTruncates) {
  struct Case {
    Color in;
    Color32 out;
  };
  const Case cases[] = {
      {{1, 0.5f, 0, 2}, {255, 127, 0, 255}},
      {{-1, 0.999f, 0.0039f, 1}, {0, 254, 0, 255}},
      {{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.g);
    ExpectBytes(c.out, Color32(c.in));
  }
  const Color back = Color32(255, 0, 51, 255);
  EXPECT_FLOAT_EQ(0.2f, back.b);
}

TEST(Color32, LerpClampsAndTruncates) {
  ExpectBytes({127, 127, 127, 127}, Color32::Lerp({0, 0, 0, 0}, {255, 255, 255, 255}, 0.5f));
  ExpectBytes({255, 255, 255, 255}, Color32::Lerp({0, 0, 0, 0}, {255, 255, 255, 255}, 3.0f));
  ExpectBytes({200, 0, 0, 0}, Color32::Lerp({200, 0, 0, 0}, {100, 0, 0, 0}, -1.0f));
  SCOPED_TRACE("a falling component");
  ExpectBytes({150, 0, 0, 0}, Color32::Lerp({200, 0, 0, 0}, {100, 0, 0, 0}, 0.5f));
  EXPECT_EQ("RGBA(1, 2, 3, 4)", apitest::Text(Color32(1, 2, 3, 4).ToString()));
}

TEST(Color, EqualityThroughVector4AndExactEquals) {
  const Color a(0, 0, 0, 0), b(0, 0, 0, 1e-06f);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.Equals(zemra::Box(b).Get()));
  EXPECT_TRUE(a.Equals(zemra::Box(Color(0, 0, 0, 0)).Get()));
  EXPECT_EQ(static_cast<OrvexEngine::Vector4>(Color(1, 2, 3, 4)).GetHashCode(),
            Color(1, 2, 3, 4).GetHashCode());
}

TEST(Color, NamedColoursArithmeticAndIndex) {
  EXPECT_FLOAT_EQ(235.0f / 255.0f, Color::get_yellow().g);
  EXPECT_FLOAT_EQ(4.0f / 255.0f, Color::get_yellow().b);
  EXPECT_EQ(1.0f, Color(0.1f, 0.2f, 0.3f).a);
  const Color sum = Color(0.5f, 0.5f, 0.5f, 0.5f) + Color(1, 1, 1, 1);
  EXPECT_EQ(1.5f, sum.a) << "no clamping";
  EXPECT_EQ(2.0f, (Color(1, 1, 1, 1) * 2.0f).a);
  EXPECT_FLOAT_EQ(0.299f + 0.587f + 0.114f, Color::get_white().get_grayscale());
  EXPECT_EQ(0.3f, Color(0.1f, 0.2f, 0.3f).get_Item(2));
  EXPECT_THROW(Color().get_Item(4), zemra::IndexOutOfRangeException);
  EXPECT_EQ("RGBA(1.000, 0.500, 0.000, 1.000)", apitest::Text(Color(1, 0.5f, 0).ToString()));
}

TEST(Color, LinearAndGammaGoThroughTheEngineTransfer) {
  const Color linear = Color(0.5f, 1.0f, 0.0f, 0.25f).get_linear();
  EXPECT_NEAR(0.214041f, linear.r, 1e-6f);
  EXPECT_EQ(1.0f, linear.g);
  EXPECT_EQ(0.25f, linear.a) << "alpha is not converted";
  const Color gamma = linear.get_gamma();
  EXPECT_NEAR(0.5f, gamma.r, 1e-6f);
  EXPECT_FLOAT_EQ(1.0f, gamma.g);
}

TEST(Rect, ContainsIsHalfOpen) {
  const Rect rect(0, 0, 10, 10);
  struct Case {
    Vector2 point;
    bool inside;
  };
  const Case cases[] = {{{0, 0}, true}, {{9.99f, 9.99f}, true}, {{10, 5}, false}, {{5, 10}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(c.inside, rect.Contains(c.point));
    EXPECT_EQ(c.inside, rect.Contains(OrvexEngine::Vector3(c.point.x, c.point.y, 99.0f)));
  }
  EXPECT_FALSE(Rect(10, 10, -5, -5).Contains(Vector2(7, 7))) << "a negative size contains nothing";
}

TEST(Rect, EdgeSettersKeepTheOriginAndPositionSettersTheSize) {
  Rect byEdge(2, 0, 5, 5);
  byEdge.set_xMax(10);
  EXPECT_EQ(8.0f, byEdge.get_width());
  byEdge.set_xMax(1);
  EXPECT_EQ(-1.0f, byEdge.get_width());
  Rect moved(2, 0, 5, 5);
  moved.set_x(10);
  EXPECT_EQ(15.0f, moved.get_xMax());
  Rect centred(0, 0, 4, 2);
  centred.set_center({10, 10});
  EXPECT_EQ(8.0f, centred.get_x());
  EXPECT_EQ(9.0f, centred.get_y());
  const Rect minMax = Rect::MinMaxRect(1, 2, 4, 8);
  EXPECT_EQ(3.0f, minMax.get_width());
  EXPECT_EQ(6.0f, minMax.get_height());
}

TEST(Rect, ExactEqualityAndHashOrder) {
  EXPECT_FALSE(Rect(0, 0, 1, 1) == Rect(0, 0, 1, 1.000001f));
  EXPECT_TRUE(Rect(0, 0, 1, 1) == Rect(0, 0, 1, 1));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(Rect(nan, 0, 1, 1).Equals(zemra::Box(Rect(nan, 0, 1, 1)).Get()));
  const auto bits = [](float f) { return std::bit_cast<int32_t>(f); };
  EXPECT_EQ(bits(1) ^ apitest::ShiftLeft(bits(3), 2) ^ (bits(2) >> 2) ^ (bits(4) >> 1),
            Rect(1, 2, 3, 4).GetHashCode())
      << "x, width, y, height";
  EXPECT_EQ("(x:1.00, y:2.00, width:3.00, height:4.00)", apitest::Text(Rect(1, 2, 3, 4).ToString()));
}

}  // namespace colorrecttest
