#include "Runtime/Graphics/Polygon2D.h"

#include "Runtime/Core/Log/Log.h"

Polygon2D::Polygon2D() : m_Paths{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}} {}

void Polygon2D::SetPathCount(size_t count) {
  m_Paths.resize(count);
}

void Polygon2D::SetPath(int index, const std::vector<Vector2f>& points) {
  if (index == 0 && m_Paths.empty()) m_Paths.emplace_back();
  if (index < 0 || static_cast<size_t>(index) >= m_Paths.size()) {
    ErrorString("Failed setting path. Index is out of bounds.");
    return;
  }
  m_Paths[static_cast<size_t>(index)] = points;
}
