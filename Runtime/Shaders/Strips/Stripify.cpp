#include <algorithm>
#include <array>
#include <cstring>

#include "Runtime/Shaders/Strips/TriangleStrips.h"

// Builds one strip from a triangle list in three steps: edge adjacency from radix-sorted edge records (no
// hashing, no comparisons), greedy strips grown both ways from the triangles with the fewest neighbours,
// then the strips joined with degenerate triangles.

namespace {

constexpr uint32_t kOpenLink = 0xFFFFFFFFu;
constexpr uint32_t kTriangleBits = 0x3FFFFFFFu;
constexpr int kEdgeShift = 30;

// A stable least-significant-byte-first radix sort of 32-bit keys read as signed integers. Sort() orders
// the current ranks by the given keys, so successive passes sort by the last key, then the one before.
class RadixSorter {
 public:
  explicit RadixSorter(size_t count) : m_Ranks(count), m_Scratch(count) {
    for (size_t i = 0; i < count; ++i)
      m_Ranks[i] = static_cast<uint32_t>(i);
  }

  void Sort(const std::vector<uint32_t>& keys) {
    if (IsSorted(keys)) return;
    for (int shift = 0; shift < 32; shift += 8)
      SortByte(keys, shift);
  }
  const std::vector<uint32_t>& Ranks() const { return m_Ranks; }

 private:
  // Flipping the sign bit makes unsigned byte order equal signed order.
  static uint32_t Signed(uint32_t key) { return key ^ 0x80000000u; }

  bool IsSorted(const std::vector<uint32_t>& keys) const {
    for (size_t i = 1; i < m_Ranks.size(); ++i)
      if (Signed(keys[m_Ranks[i - 1]]) > Signed(keys[m_Ranks[i]])) return false;
    return true;
  }

  void SortByte(const std::vector<uint32_t>& keys, int shift) {
    std::array<size_t, 257> offsets{};
    for (uint32_t rank : m_Ranks)
      ++offsets[((Signed(keys[rank]) >> shift) & 0xFF) + 1];
    for (size_t count : offsets)
      if (count == m_Ranks.size()) return;  // every key shares this byte
    for (size_t i = 1; i < offsets.size(); ++i)
      offsets[i] += offsets[i - 1];
    for (uint32_t rank : m_Ranks)
      m_Scratch[offsets[(Signed(keys[rank]) >> shift) & 0xFF]++] = rank;
    m_Ranks.swap(m_Scratch);
  }

  std::vector<uint32_t> m_Ranks;
  std::vector<uint32_t> m_Scratch;
};

struct TriangleAdjacency {
  std::vector<std::array<uint32_t, 3>> ref;
  // Per edge (0: ref0-ref1, 1: ref0-ref2, 2: ref1-ref2) the neighbour across it: its triangle in the low
  // 30 bits and its own edge number in the top 2; kOpenLink when no triangle shares the edge.
  std::vector<std::array<uint32_t, 3>> link;

  // The first edge of t joining x and y (either order), or -1.
  int FindEdge(uint32_t t, uint32_t x, uint32_t y) const {
    const auto& r = ref[t];
    auto joins = [&](uint32_t p, uint32_t q) { return (p == x && q == y) || (p == y && q == x); };
    if (joins(r[0], r[1])) return 0;
    if (joins(r[0], r[2])) return 1;
    if (joins(r[1], r[2])) return 2;
    return -1;
  }

  // Whether t holds the directed edge x -> y in its cyclic order ref0 -> ref1 -> ref2 -> ref0.
  bool HasDirectedEdge(uint32_t t, uint32_t x, uint32_t y) const {
    const auto& r = ref[t];
    return (r[0] == x && r[1] == y) || (r[1] == x && r[2] == y) || (r[2] == x && r[0] == y);
  }

  // The vertex of t that is neither a nor b; a degenerate triangle may have none, then its last vertex.
  uint32_t ThirdVertex(uint32_t t, uint32_t a, uint32_t b) const {
    for (uint32_t v : ref[t])
      if (v != a && v != b) return v;
    return ref[t][2];
  }

  int LinkCount(uint32_t t) const {
    return static_cast<int>(
        std::count_if(link[t].begin(), link[t].end(), [](uint32_t l) { return l != kOpenLink; }));
  }

  // False when an edge belongs to more than two triangles.
  bool Build(const uint32_t* indices, uint32_t triangleCount);
};

bool TriangleAdjacency::Build(const uint32_t* indices, uint32_t triangleCount) {
  ref.resize(triangleCount);
  link.assign(triangleCount, {kOpenLink, kOpenLink, kOpenLink});
  const size_t edgeCount = size_t{3} * triangleCount;
  std::vector<uint32_t> smaller(edgeCount);
  std::vector<uint32_t> larger(edgeCount);
  for (uint32_t t = 0; t < triangleCount; ++t) {
    ref[t] = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
    const uint32_t pairs[3][2] = {{ref[t][0], ref[t][1]}, {ref[t][0], ref[t][2]}, {ref[t][1], ref[t][2]}};
    for (int e = 0; e < 3; ++e) {
      smaller[3 * t + e] = std::min(pairs[e][0], pairs[e][1]);
      larger[3 * t + e] = std::max(pairs[e][0], pairs[e][1]);
    }
  }
  // Records are made in triangle order, so two passes give the order (larger, smaller, triangle).
  RadixSorter sorter(edgeCount);
  sorter.Sort(smaller);
  sorter.Sort(larger);
  const std::vector<uint32_t>& order = sorter.Ranks();

  for (size_t start = 0; start < edgeCount;) {
    size_t end = start + 1;
    while (end < edgeCount && smaller[order[end]] == smaller[order[start]] &&
           larger[order[end]] == larger[order[start]])
      ++end;
    if (end - start > 2) return false;
    if (end - start == 2) {
      const uint32_t first = order[start] / 3;
      const uint32_t second = order[start + 1] / 3;
      const uint32_t x = smaller[order[start]];
      const uint32_t y = larger[order[start]];
      const int firstEdge = FindEdge(first, x, y);
      const int secondEdge = FindEdge(second, x, y);
      if (firstEdge < 0 || secondEdge < 0) return false;
      link[first][firstEdge] = second | static_cast<uint32_t>(secondEdge) << kEdgeShift;
      link[second][secondEdge] = first | static_cast<uint32_t>(firstEdge) << kEdgeShift;
    }
    start = end;
  }
  return true;
}

class TriangleStripBuilder {
 public:
  explicit TriangleStripBuilder(const TriangleAdjacency& adjacency)
      : m_Adjacency(adjacency), m_Used(adjacency.ref.size(), 0), m_ScratchUsed(adjacency.ref.size(), 0) {
    for (Candidate& candidate : m_Candidates) {
      candidate.vertices.resize(adjacency.ref.size() + 5);
      candidate.triangles.resize(adjacency.ref.size() + 2);
    }
  }

  // Strips until every triangle is covered, started from the triangles with the fewest neighbours.
  void BuildAll();
  void Join(std::vector<uint32_t>& strip) const;

 private:
  struct Candidate {
    std::vector<uint32_t> vertices;
    std::vector<uint32_t> triangles;
    int forwardCount = 0;
    int vertexCount = 0;
  };

  int TrackStrip(uint32_t t, uint32_t a, uint32_t b, int parity, uint32_t* vertices, uint32_t* triangles);
  void GrowCandidate(uint32_t t, uint32_t a, uint32_t b, Candidate& candidate);
  void AddBestStrip(uint32_t t);

  const TriangleAdjacency& m_Adjacency;
  std::vector<uint8_t> m_Used;
  std::vector<uint8_t> m_ScratchUsed;
  std::array<Candidate, 3> m_Candidates;
  std::vector<std::vector<uint32_t>> m_Strips;
};

// Walks from t across shared edges while the next triangle is unused and keeps the strip's winding;
// answers the number of vertices written.
int TriangleStripBuilder::TrackStrip(uint32_t t, uint32_t a, uint32_t b, int parity, uint32_t* vertices,
                                     uint32_t* triangles) {
  int count = 0;
  int triangleCount = 0;
  vertices[count++] = a;
  vertices[count++] = b;
  for (;;) {
    const uint32_t c = m_Adjacency.ThirdVertex(t, a, b);
    vertices[count++] = c;
    triangles[triangleCount++] = t;
    m_ScratchUsed[t] = 1;
    const int edge = m_Adjacency.FindEdge(t, b, c);
    parity ^= 1;
    if (edge < 0) break;
    const uint32_t link = m_Adjacency.link[t][edge];
    if (link == kOpenLink) break;
    const uint32_t next = link & kTriangleBits;
    if (m_Used[next] != 0 || m_ScratchUsed[next] != 0) break;
    if (!(parity != 0 ? m_Adjacency.HasDirectedEdge(next, c, b) : m_Adjacency.HasDirectedEdge(next, b, c)))
      break;
    t = next;
    a = b;
    b = c;
  }
  return count;
}

// Grows a strip forward from t's edge (a, b), then backward across that same edge, so the strip extends at
// both ends. The scratch marks hold what this candidate took on top of the used marks; every triangle the
// walks marked is in the candidate's triangle list, so clearing them costs the strip's length, not the mesh's
// size.
void TriangleStripBuilder::GrowCandidate(uint32_t t, uint32_t a, uint32_t b, Candidate& candidate) {
  uint32_t* vertices = candidate.vertices.data();
  uint32_t* triangles = candidate.triangles.data();
  const int forward = TrackStrip(t, a, b, 0, vertices, triangles);
  std::reverse(vertices, vertices + forward);
  std::reverse(triangles, triangles + forward - 2);
  const int backward = TrackStrip(t, vertices[forward - 3], vertices[forward - 2], 1, vertices + forward - 3,
                                  triangles + forward - 3);
  candidate.forwardCount = forward;
  candidate.vertexCount = forward + backward - 3;
  for (int i = 0; i < candidate.vertexCount - 2; ++i)
    m_ScratchUsed[triangles[i]] = 0;
}

void TriangleStripBuilder::AddBestStrip(uint32_t t) {
  const auto& r = m_Adjacency.ref[t];
  const uint32_t starts[3][2] = {{r[0], r[1]}, {r[2], r[0]}, {r[1], r[2]}};
  int best = 0;
  for (int i = 0; i < 3; ++i) {
    GrowCandidate(t, starts[i][0], starts[i][1], m_Candidates[i]);
    if (m_Candidates[i].vertexCount > m_Candidates[best].vertexCount) best = i;
  }
  const Candidate& chosen = m_Candidates[best];
  const int count = chosen.vertexCount;
  for (int i = 0; i < count - 2; ++i)
    m_Used[chosen.triangles[i]] = 1;

  std::vector<uint32_t> strip(chosen.vertices.begin(), chosen.vertices.begin() + count);
  // An odd forward walk leaves the first triangle wound backwards.
  if ((chosen.forwardCount & 1) != 0) {
    if (count == 3 || count == 4) {
      std::swap(strip[1], strip[2]);
    } else {
      std::reverse(strip.begin(), strip.end());
      if (((count - chosen.forwardCount) & 1) != 0) strip.insert(strip.begin(), strip.front());
    }
  }
  m_Strips.push_back(std::move(strip));
}

void TriangleStripBuilder::BuildAll() {
  const auto triangleCount = static_cast<uint32_t>(m_Adjacency.ref.size());
  std::vector<uint32_t> neighbours(triangleCount);
  for (uint32_t t = 0; t < triangleCount; ++t)
    neighbours[t] = static_cast<uint32_t>(m_Adjacency.LinkCount(t));
  RadixSorter sorter(triangleCount);
  sorter.Sort(neighbours);
  for (uint32_t t : sorter.Ranks())
    if (m_Used[t] == 0) AddBestStrip(t);
}

void TriangleStripBuilder::Join(std::vector<uint32_t>& strip) const {
  strip.clear();
  for (size_t i = 0; i < m_Strips.size(); ++i) {
    const std::vector<uint32_t>& piece = m_Strips[i];
    size_t first = 0;
    if (i > 0) {
      strip.push_back(strip.back());
      strip.push_back(piece.front());
      // Keep the piece's first triangle at an even position so its winding survives.
      if ((strip.size() & 1) != 0) {
        if (piece.size() > 1 && piece[0] == piece[1])
          first = 1;
        else
          strip.push_back(piece.front());
      }
    }
    strip.insert(strip.end(), piece.begin() + static_cast<std::ptrdiff_t>(first), piece.end());
  }
  strip.shrink_to_fit();
}

}  // namespace

bool Stripify(const uint32_t* indices, int indexCount, std::vector<uint32_t>& strip) {
  strip.clear();
  if (indices == nullptr || indexCount < 3) return false;
  const auto triangleCount = static_cast<uint32_t>(indexCount / 3);
  TriangleAdjacency adjacency;
  if (!adjacency.Build(indices, triangleCount)) return false;
  TriangleStripBuilder builder(adjacency);
  builder.BuildAll();
  builder.Join(strip);
  return true;
}
