#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "ScriptingApi/Math/Vector2.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

struct Vector3;

// Origin and size; the edges are derived (xMax = x + width). Width and height may be negative. == is
// exact, and Contains is half-open: the right and bottom edges are outside.
struct Rect {
  float m_XMin = 0.0f;
  float m_YMin = 0.0f;
  float m_Width = 0.0f;
  float m_Height = 0.0f;

  Rect() = default;
  constexpr Rect(float left, float top, float width, float height)
      : m_XMin(left), m_YMin(top), m_Width(width), m_Height(height) {}

  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax);

  float get_x() const { return m_XMin; }
  void set_x(float value) { m_XMin = value; }
  float get_y() const { return m_YMin; }
  void set_y(float value) { m_YMin = value; }
  float get_width() const { return m_Width; }
  void set_width(float value) { m_Width = value; }
  float get_height() const { return m_Height; }
  void set_height(float value) { m_Height = value; }
  float get_xMin() const { return m_XMin; }
  float get_yMin() const { return m_YMin; }
  float get_xMax() const { return m_Width + m_XMin; }
  float get_yMax() const { return m_Height + m_YMin; }
  // The origin stays; the size follows.
  void set_xMax(float value) { m_Width = value - m_XMin; }
  void set_yMax(float value) { m_Height = value - m_YMin; }
  Vector2 get_position() const { return {m_XMin, m_YMin}; }
  Vector2 get_size() const { return {m_Width, m_Height}; }
  Vector2 get_center() const;
  // The size stays.
  void set_center(const Vector2& value);

  bool Contains(const Vector2& point) const;
  // z is ignored.
  bool Contains(const Vector3& point) const;

  bool Equals(const zemra::Object* other) const;
  int32_t GetHashCode() const;
  zemra::Ref<zemra::String> ToString() const;
};

bool operator==(const Rect& a, const Rect& b);
inline bool operator!=(const Rect& a, const Rect& b) {
  return !(a == b);
}

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Rect);
