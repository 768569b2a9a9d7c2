#include "Runtime/Graphics/SpriteOutline.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Color.h"

namespace {

using Points = std::vector<Vector2f>;

struct Corner {
  int x, y;
  bool operator==(const Corner&) const = default;
};

// (W + 1) × (H + 1) corner bits, 32 to a word, corner (x, y) at bit x + y (W + 1).
class CornerBitmap {
 public:
  CornerBitmap(int width, int height)
      : m_Width(width), m_Height(height), m_Words((static_cast<size_t>(width) * height + 31) / 32, 0) {}

  bool Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return false;
    const size_t bit = Bit(x, y);
    return (m_Words[bit >> 5] >> (bit & 31) & 1) != 0;
  }
  void Set(int x, int y) { m_Words[Bit(x, y) >> 5] |= 1u << (Bit(x, y) & 31); }
  void Clear(int x, int y) { m_Words[Bit(x, y) >> 5] &= ~(1u << (Bit(x, y) & 31)); }
  void Flip(int x, int y) { m_Words[Bit(x, y) >> 5] ^= 1u << (Bit(x, y) & 31); }

  bool FirstSet(Corner& corner) const {
    for (size_t word = 0; word < m_Words.size(); ++word) {
      if (m_Words[word] == 0) continue;
      const size_t bit = word * 32 + static_cast<size_t>(std::countr_zero(m_Words[word]));
      corner = {static_cast<int>(bit % static_cast<size_t>(m_Width)),
                static_cast<int>(bit / static_cast<size_t>(m_Width))};
      return true;
    }
    return false;
  }

  size_t CornerCount() const { return static_cast<size_t>(m_Width) * m_Height; }

 private:
  size_t Bit(int x, int y) const { return static_cast<size_t>(x) + static_cast<size_t>(y) * m_Width; }

  int m_Width, m_Height;
  std::vector<uint32_t> m_Words;
};

// Directions 0-7 counter-clockwise (y up) from "left".
constexpr int kDirectionX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kDirectionY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

int DirectionOf(int dx, int dy) {
  for (int d = 0; d < 8; ++d)
    if (kDirectionX[d] == dx && kDirectionY[d] == dy) return d;
  return 0;
}

// ---- Mask

CornerBitmap BuildCornerBitmap(const ColorRGBA32* pixels, int w, int h, uint8_t tolerance, int extrude) {
  std::vector<int> distance(static_cast<size_t>(w) * h);
  const auto at = [&](int x, int y) -> int& { return distance[static_cast<size_t>(y) * w + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int d = pixels[static_cast<size_t>(y) * w + x].a > tolerance ? 0 : w + h;
      if (y > 0) d = std::min(d, at(x, y - 1) + 1);
      if (x > 0) d = std::min(d, at(x - 1, y) + 1);
      at(x, y) = d;
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      int& d = at(x, y);
      if (y + 1 < h) d = std::min(d, at(x, y + 1) + 1);
      if (x + 1 < w) d = std::min(d, at(x + 1, y) + 1);
    }
  CornerBitmap corners(w + 1, h + 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (at(x, y) <= extrude) {
        corners.Set(x, y);
        corners.Set(x + 1, y);
        corners.Set(x, y + 1);
        corners.Set(x + 1, y + 1);
      }
  return corners;
}

// ---- Tracing

struct Contour {
  std::vector<Corner> points;
  bool outer = true;
  float area = 0;
};

// Inverts the traced region in the working bitmap (row spans from the contour to the column of its first
// point), then clears the contour itself, so holes inside it surface as set bits of their own.
void RemoveRegion(CornerBitmap& working, const std::vector<Corner>& points) {
  const int a = points.front().x;
  const auto flipSpan = [&](int row, int c) {
    for (int x = std::min(a, c); x < std::max(a, c); ++x)
      working.Flip(x, row);
  };
  const size_t n = points.size();
  int before = points.back().y;
  for (size_t start = 0; start < n;) {
    const int d = points[start].y;
    size_t end = start;
    int minX = points[start].x, maxX = points[start].x;
    while (end + 1 < n && points[end + 1].y == d) {
      ++end;
      minX = std::min(minX, points[end].x);
      maxX = std::max(maxX, points[end].x);
    }
    const int c = before < d ? maxX : before > d ? minX : points[start].x;
    flipSpan(d, c);
    if (end + 1 < n && before != d && points[end + 1].y == before) flipSpan(d, c);
    before = d;
    start = end + 1;
  }
  for (const Corner& p : points)
    working.Clear(p.x, p.y);
}

bool TraceContour(CornerBitmap& working, const CornerBitmap& reference, Contour& contour) {
  Corner start;
  if (!working.FirstSet(start)) return false;
  contour.points.clear();
  contour.outer = reference.Get(start.x, start.y);
  Corner previous{start.x - 1, start.y}, current = start;
  double signedArea = 0;
  // A closed walk visits each corner at most a few times; the bound only guards against malformed masks.
  const size_t maxSteps = 4 * working.CornerCount() + 8;
  for (size_t step = 0; step < maxSteps; ++step) {
    contour.points.push_back(current);
    const int back = DirectionOf(previous.x - current.x, previous.y - current.y);
    bool found = false;
    Corner next{};
    for (int k = 1; k <= 8 && !found; ++k) {
      const int d = (back + k) % 8;
      next = {current.x + kDirectionX[d], current.y + kDirectionY[d]};
      found = working.Get(next.x, next.y);
    }
    if (!found) break;
    signedArea += (static_cast<double>(current.x) * next.y - static_cast<double>(next.x) * current.y) / 2;
    if (next == start) break;
    previous = current;
    current = next;
  }
  RemoveRegion(working, contour.points);
  const bool reverse = contour.outer ? signedArea < 0 : signedArea > 0;
  if (reverse) std::reverse(contour.points.begin(), contour.points.end());
  contour.area = static_cast<float>(std::fabs(signedArea));
  return true;
}

// ---- Geometry helpers

float Cross(const Vector2f& a, const Vector2f& b) {
  return a.x * b.y - a.y * b.x;
}

bool NearZeroUlps(float value) {
  // Within 10 units in the last place of zero.
  return std::fabs(value) <= 10 * std::numeric_limits<float>::denorm_min();
}

bool NearlyEqualUlps(float a, float b) {
  if (a == b) return true;
  if (std::signbit(a) != std::signbit(b)) return NearZeroUlps(a) && NearZeroUlps(b);
  const int32_t ia = std::bit_cast<int32_t>(a), ib = std::bit_cast<int32_t>(b);
  return std::abs(static_cast<int64_t>(ia) - ib) <= 10;
}

Vector2f RightNormal(const Vector2f& from, const Vector2f& to) {
  const Vector2f edge = to - from;
  const float length = Magnitude(edge);
  return length <= 1e-5f ? Vector2f(0, 0) : Vector2f(edge.y, -edge.x) / length;
}

Vector2f VertexNormal(const Vector2f& p, const Vector2f& v, const Vector2f& n) {
  const Vector2f sum = RightNormal(p, v) + RightNormal(v, n);
  const float length = Magnitude(sum);
  return length <= 1e-5f ? Vector2f(0, 0) : sum / length;
}

float DistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b) {
  const Vector2f ab = b - a;
  const float lengthSquared = SqrMagnitude(ab);
  const float t = lengthSquared <= 0 ? 0 : std::clamp(Dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
  return Magnitude(p - (a + ab * t));
}

// ---- Polygons

struct OutlinePolygon {
  Points points;
  Points saved;
  bool outer = true;
  float area = 0;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

size_t Wrap(ptrdiff_t index, size_t n) {
  return static_cast<size_t>(((index % static_cast<ptrdiff_t>(n)) + static_cast<ptrdiff_t>(n)) %
                             static_cast<ptrdiff_t>(n));
}

// Splits the contour into straight runs (one direction and its two neighbours, at most two distinct).
std::vector<size_t> FindRunBreaks(const std::vector<Corner>& c) {
  const size_t n = c.size();
  std::vector<size_t> breaks{0};
  int runDirection = -1, otherDirection = -1;
  for (size_t i = 1; i <= n; ++i) {
    const Corner& from = c[i - 1];
    const Corner& to = c[i % n];
    const int d = DirectionOf(to.x - from.x, to.y - from.y);
    if (runDirection < 0) {
      runDirection = d;
      continue;
    }
    const bool neighbour = d == runDirection || d == (runDirection + 1) % 8 || d == (runDirection + 7) % 8;
    const bool third = d != runDirection && otherDirection >= 0 && d != otherDirection;
    if (!neighbour || third) {
      if (i - 1 != 0) breaks.push_back(i - 1);
      runDirection = d;  // this step begins the next run
      otherDirection = -1;
    } else if (d != runDirection) {
      otherDirection = d;
    }
  }
  return breaks;
}

void KeepCorners(const std::vector<Corner>& c, size_t a, size_t b, std::vector<size_t>& kept) {
  const size_t n = c.size();
  const size_t span = (b + n - a) % n;
  const float ax = static_cast<float>(c[a].x), ay = static_cast<float>(c[a].y);
  const float dx = static_cast<float>(c[b].x) - ax, dy = static_cast<float>(c[b].y) - ay;
  if (span <= 1) {
    kept.push_back(b);
    return;
  }
  size_t best = a;
  float bestValue = -1;
  for (size_t k = 0; k <= span; ++k) {
    const size_t i = (a + k) % n;
    const float value =
        std::fabs(dx * (static_cast<float>(c[i].y) - ay) - dy * (static_cast<float>(c[i].x) - ax));
    if (value > bestValue) {
      bestValue = value;
      best = i;
    }
  }
  if (bestValue <= 0.5f * std::max(std::fabs(dx), std::fabs(dy))) {
    kept.push_back(b);
    return;
  }
  KeepCorners(c, a, best, kept);
  KeepCorners(c, best, b, kept);
}

OutlinePolygon BuildPolygon(const Contour& contour, int w, int h) {
  const std::vector<Corner>& c = contour.points;
  const std::vector<size_t> breaks = FindRunBreaks(c);
  std::vector<size_t> kept;
  for (size_t k = 0; k < breaks.size(); ++k)
    KeepCorners(c, breaks[k], breaks[(k + 1) % breaks.size()], kept);
  OutlinePolygon polygon;
  for (const size_t i : kept)
    polygon.points.emplace_back(static_cast<float>(c[i].x), static_cast<float>(c[i].y));
  const size_t n = polygon.points.size();
  Points moved(polygon.points);
  for (size_t i = 0; i < n; ++i)
    moved[i] += VertexNormal(polygon.points[Wrap(static_cast<ptrdiff_t>(i) - 1, n)], polygon.points[i],
                             polygon.points[(i + 1) % n]);
  polygon.points.swap(moved);
  polygon.minX = polygon.minY = INFINITY;
  polygon.maxX = polygon.maxY = -INFINITY;
  for (const Vector2f& p : polygon.points) {
    polygon.minX = std::min(polygon.minX, p.x), polygon.maxX = std::max(polygon.maxX, p.x);
    polygon.minY = std::min(polygon.minY, p.y), polygon.maxY = std::max(polygon.maxY, p.y);
  }
  const auto clampTo = [](float v, int limit) { return std::clamp(v, 0.0f, static_cast<float>(limit)); };
  polygon.minX = clampTo(polygon.minX, w), polygon.maxX = clampTo(polygon.maxX, w);
  polygon.minY = clampTo(polygon.minY, h), polygon.maxY = clampTo(polygon.maxY, h);
  polygon.saved = polygon.points;
  polygon.outer = contour.outer;
  polygon.area = contour.area;
  return polygon;
}

// ---- Simplification

struct PointState {
  Vector2f normal{0, 0};
  int sign = 1;
  float accumulated = 0;
  float cost = -1;  // -1: cannot be removed
  float move = 0;
};

class Simplifier {
 public:
  explicit Simplifier(Points& points) : m_Points(points), m_State(points.size()) {}

  void Run(float detail) {
    const size_t n = m_Points.size();
    if (n < 5) return;
    const size_t budget = std::max<size_t>(
        5, static_cast<size_t>(static_cast<float>(n) * (1 - std::clamp(detail, 0.0f, 1.0f))));
    for (size_t i = 0; i < n; ++i)
      m_Dirty.push_back(i);
    for (;;) {
      Refresh();
      const size_t before = m_Points.size();
      if (before < 5 || !RemoveOne() || before <= budget) return;
    }
  }

 private:
  const Vector2f& At(ptrdiff_t i) const { return m_Points[Wrap(i, m_Points.size())]; }
  PointState& StateAt(ptrdiff_t i) { return m_State[Wrap(i, m_State.size())]; }

  void Refresh() {
    for (const size_t i : m_Dirty) {
      const ptrdiff_t k = static_cast<ptrdiff_t>(i);
      const Vector2f &p = At(k - 1), &v = At(k), &n = At(k + 1);
      m_State[i].normal = VertexNormal(p, v, n);
      const float c = (n.x - p.x) * (v.y - p.y) - (n.y - p.y) * (v.x - p.x);
      const float tie = p.y - n.y != 0 ? p.y - n.y : n.x - p.x;
      m_State[i].sign = c > 0 || (c == 0 && tie < 0) ? 1 : -1;
    }
    for (const size_t i : m_Dirty)
      ComputeCost(static_cast<ptrdiff_t>(i));
    m_Dirty.clear();
  }

  void ComputeCost(ptrdiff_t i) {
    PointState& s = StateAt(i);
    s.cost = -1;
    s.move = 0;
    const Vector2f &p = At(i - 1), &v = At(i), &n = At(i + 1);
    if (s.sign > 0) {
      float c = (n.x - p.x) * (v.y - p.y) - (n.y - p.y) * (v.x - p.x);
      if (NearZeroUlps(c)) c = 0;
      if (c >= 0) s.cost = c;
      return;
    }
    const Vector2f np = StateAt(i - 1).normal, nn = StateAt(i + 1).normal;
    const float dot = Dot(np, nn);
    if (dot < 0 || NearlyEqualUlps(dot, 0) || NearlyEqualUlps(dot, 1)) return;
    const float a = np.y * nn.x - np.x * nn.y;
    const float b =
        (nn.x - np.x) * (v.y - p.y) - (nn.y - np.y) * (v.x - p.x) + np.y * (p.x - n.x) - np.x * (p.y - n.y);
    const float c = (p.x - n.x) * (v.y - p.y) - (p.y - n.y) * (v.x - p.x);
    float t;
    if (std::fabs(a) < 1e-5f) {
      if (std::fabs(b) <= 1e-5f) return;
      t = c / b;
    } else {
      const float discriminant = b * b - 4 * a * c;
      if (discriminant < 0) return;
      const float root = std::sqrt(discriminant);
      const float r1 = (b + root) / (2 * a), r2 = (b - root) / (2 * a);
      t = r1 > 0 && r2 > 0 ? std::min(r1, r2) : std::max(r1, r2);
    }
    if (NearZeroUlps(t)) t = 0;
    if (t < 0) return;
    const Vector2f &p2 = At(i - 2), &n2 = At(i + 2);
    const Vector2f pm = p + np * t, nm = n + nn * t;
    s.cost = (pm.x - p2.x) * (p.y - p2.y) - (p2.x - p.x) * (p2.y - pm.y) + (v.x - pm.x) * (p.y - pm.y) -
             (pm.x - p.x) * (pm.y - v.y) + (n.y - v.y) * (nm.x - v.x) - (v.x - n.x) * (v.y - nm.y) +
             (n.y - nm.y) * (n2.x - nm.x) - (nm.x - n.x) * (nm.y - n2.y);
    s.move = t;
  }

  bool Crosses(const Vector2f& a, const Vector2f& b) const {
    const size_t n = m_Points.size();
    for (size_t i = 0; i < n; ++i) {
      const Vector2f& q = m_Points[i];
      const Vector2f& r = m_Points[(i + 1) % n];
      if (q == a || r == b || q == b || r == a) continue;
      const Vector2f ab = b - a, qr = r - q;
      const float denominator = Cross(ab, qr);
      if (std::fabs(denominator) < 1e-5f) continue;
      const float t = Cross(q - a, qr) / denominator, u = Cross(q - a, ab) / denominator;
      if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return true;
    }
    return false;
  }

  bool RemoveOne() {
    for (;;) {
      ptrdiff_t best = -1;
      for (size_t i = 0; i < m_Points.size(); ++i) {
        const PointState& s = m_State[i];
        if (s.cost == -1) continue;
        if (best < 0 || s.cost + s.accumulated < m_State[best].cost + m_State[best].accumulated)
          best = static_cast<ptrdiff_t>(i);
      }
      if (best < 0) return false;
      if (TryRemove(best)) return true;
      m_State[static_cast<size_t>(best)].cost = -1;
    }
  }

  bool TryRemove(ptrdiff_t i) {
    const PointState s = StateAt(i);
    const size_t n = m_Points.size();
    const size_t pi = Wrap(i - 1, n), ni = Wrap(i + 1, n);
    if (s.sign > 0) {
      if (Crosses(At(i - 1), At(i + 1))) return false;
    } else {
      const Vector2f pm = At(i - 1) + StateAt(i - 1).normal * s.move,
                     nm = At(i + 1) + StateAt(i + 1).normal * s.move;
      if (Crosses(At(i - 2), pm) || Crosses(pm, nm) || Crosses(nm, At(i + 2))) return false;
      m_Points[pi] = pm;
      m_Points[ni] = nm;
      m_Dirty.push_back(Wrap(i - 2, n));
      m_Dirty.push_back(Wrap(i + 2, n));
    }
    m_State[pi].accumulated += s.cost;
    m_State[ni].accumulated += s.cost;
    m_Dirty.push_back(pi);
    m_Dirty.push_back(ni);
    const size_t removed = static_cast<size_t>(Wrap(i, n));
    m_Points.erase(m_Points.begin() + static_cast<ptrdiff_t>(removed));
    m_State.erase(m_State.begin() + static_cast<ptrdiff_t>(removed));
    std::vector<size_t> dirty;
    for (size_t d : m_Dirty) {
      if (d == removed) continue;
      d = d > removed ? d - 1 : d;
      if (std::find(dirty.begin(), dirty.end(), d) == dirty.end()) dirty.push_back(d);
    }
    m_Dirty.swap(dirty);
    return true;
  }

  Points& m_Points;
  std::vector<PointState> m_State;
  std::vector<size_t> m_Dirty;
};

// One pass of polygon clipping against a boundary: inside(p) and the intersection of an edge with it.
template <class Inside, class Intersect>
Points ClipPass(const Points& points, Inside inside, Intersect intersect) {
  Points out;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector2f& a = points[i];
    const Vector2f& b = points[(i + 1) % n];
    const bool ia = inside(a), ib = inside(b);
    if (ia && ib) {
      out.push_back(b);
    } else if (ia) {
      out.push_back(intersect(a, b));
    } else if (ib) {
      out.push_back(intersect(a, b));
      out.push_back(b);
    }
  }
  return out;
}

void ClipToBox(OutlinePolygon& polygon) {
  const auto atX = [](float x) {
    return [x](const Vector2f& a, const Vector2f& b) {
      const float slope = (b.y - a.y) / (b.x - a.x);
      return Vector2f(x, a.y + slope * (x - a.x));
    };
  };
  const auto atY = [](float y) {
    return [y](const Vector2f& a, const Vector2f& b) {
      const float slope = (b.y - a.y) / (b.x - a.x);
      return Vector2f(std::isinf(slope) ? a.x : a.x + (y - a.y) / slope, y);
    };
  };
  Points& p = polygon.points;
  p = ClipPass(
      p, [&](const Vector2f& v) { return v.x >= polygon.minX; }, atX(polygon.minX));
  p = ClipPass(
      p, [&](const Vector2f& v) { return v.x <= polygon.maxX; }, atX(polygon.maxX));
  p = ClipPass(
      p, [&](const Vector2f& v) { return v.y >= polygon.minY; }, atY(polygon.minY));
  p = ClipPass(
      p, [&](const Vector2f& v) { return v.y <= polygon.maxY; }, atY(polygon.maxY));
}

// Polygons of fewer than 5 points are kept as built, but outer ones are still clipped so that no outline
// reaches beyond the sprite's pixels.
void Simplify(OutlinePolygon& polygon, float detail) {
  polygon.points = polygon.saved;
  Simplifier(polygon.points).Run(detail);
  if (polygon.outer) ClipToBox(polygon);
}

float AutomaticDetail(const std::vector<OutlinePolygon>& polygons, float netArea) {
  float triangles = 0;
  for (const OutlinePolygon& polygon : polygons)
    triangles += polygon.outer ? static_cast<float>(polygon.points.size()) - 2 : 2;
  if (triangles <= 0) return 1;
  const float e = std::bit_cast<float>(0x39D55555u) * netArea / triangles;
  return std::clamp(1 - e, 0.0f, 1.0f);
}

void RemoveCollinear(Points& p) {
  constexpr float kTolerance = 1e-4f;
  for (size_t i = 0; i + 2 < p.size();) {
    if (DistanceToSegment(p[i + 1], p[i], p[i + 2]) <= kTolerance)
      p.erase(p.begin() + static_cast<ptrdiff_t>(i) + 1);
    else
      ++i;
  }
  if (p.size() >= 3 && DistanceToSegment(p.front(), p.back(), p[1]) <= kTolerance) p.erase(p.begin());
  if (p.size() >= 3 && DistanceToSegment(p.back(), p[p.size() - 2], p.front()) <= kTolerance) p.pop_back();
}

}  // namespace

std::vector<Points> TraceSpriteOutline(const ColorRGBA32* pixels, int width, int height,
                                       const SpriteOutlineSettings& settings) {
  std::vector<Points> paths;
  if (pixels == nullptr || width <= 0 || height <= 0) return paths;
  float detail = settings.detail >= 0 ? 1 - std::min(settings.detail, 1.0f) : settings.detail;
  const int extrude = settings.extrude == 0 ? 1 : static_cast<int>(std::min(settings.extrude, 32u));

  const CornerBitmap reference = BuildCornerBitmap(pixels, width, height, settings.alphaTolerance, extrude);
  CornerBitmap working = reference;
  std::vector<OutlinePolygon> polygons;
  float netArea = 0;
  Contour contour;
  while (TraceContour(working, reference, contour)) {
    if (contour.area < 4) continue;
    if (!contour.outer && !settings.holeDetection) continue;
    if (!contour.outer && detail < 0 && contour.area < static_cast<float>(width) * height * 0.25f) continue;
    netArea += contour.outer ? contour.area : -contour.area;
    polygons.push_back(BuildPolygon(contour, width, height));
  }
  if (detail < 0) detail = AutomaticDetail(polygons, netArea);
  for (OutlinePolygon& polygon : polygons) {
    Simplify(polygon, detail);
    for (Vector2f& p : polygon.points)
      p = {std::floor(p.x + 0.5f), std::floor(p.y + 0.5f)};
    RemoveCollinear(polygon.points);
    paths.push_back(std::move(polygon.points));
  }
  return paths;
}
