#pragma once

#include <vector>

#include "Runtime/Core/Math/Vector2.h"

// The engine's 2D polygon value: closed paths of 2D points. Polygon colliders keep their shape in one
// (serialized as "m_Paths"), sprite outlines are written into one.
class Polygon2D {
 public:
  using Path = std::vector<Vector2f>;

  // One path: the square (-1, -1), (-1, 1), (1, 1), (1, -1).
  Polygon2D();

  size_t GetPathCount() const { return m_Paths.size(); }
  const Path& GetPath(size_t index) const { return m_Paths[index]; }
  // Paths from count on are removed; missing ones are added empty.
  void SetPathCount(size_t count);
  // Copies the points into path index; index 0 of a polygon without paths creates the path. Any other
  // index outside the paths is reported and changes nothing.
  void SetPath(int index, const std::vector<Vector2f>& points);
  void ClearPath(size_t index) { Path().swap(m_Paths[index]); }
  void AppendPoint(size_t index, const Vector2f& point) { m_Paths[index].push_back(point); }

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(m_Paths, "m_Paths");
  }

 private:
  std::vector<Path> m_Paths;
};
