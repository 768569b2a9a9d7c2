#include <algorithm>
#include <array>
#include <cstring>

#include "Runtime/Shaders/Strips/TriangleStrips.h"

// Builds one strip from a triangle list in three steps: edge adjacency from radix-sorted edge records (no
// hashing, no comparisons), greedy strips grown both ways from the triangles with the fewest neighbours,
// then the strips joined with degenerate triangles. Working memory is a few words per triangle plus the
// longest strip: the triangles are read from the caller's list.

namespace {

constexpr uint32_t kOpenLink = 0xFFFFFFFFu;
constexpr uint32_t kTriangleBits = 0x3FFFFFFFu;
constexpr int kEdgeShift = 30;

// A stable least-significant-byte-first radix sort of 32-bit keys read as signed integers. Sort() orders
// the current ranks by key(element), so successive passes sort by the last key, then the one before.
class RadixSorter {
 public:
  // ranks and scratch are the caller's storage, reused between calls.
  RadixSorter(size_t count, std::vector<uint32_t>& ranks, std::vector<uint32_t>& scratch)
      : m_Ranks(ranks), m_Scratch(scratch) {
    m_Ranks.resize(count);
    m_Scratch.resize(count);
    for (size_t i = 0; i < count; ++i)
      m_Ranks[i] = static_cast<uint32_t>(i);
  }

  template <class Key>
  void Sort(const Key& key) {
    if (IsSorted(key)) return;
    for (int shift = 0; shift < 32; shift += 8)
      SortByte(key, shift);
  }
  const std::vector<uint32_t>& Ranks() const { return m_Ranks; }

 private:
  // Flipping the sign bit makes unsigned byte order equal signed order.
  static uint32_t Signed(uint32_t key) { return key ^ 0x80000000u; }

  template <class Key>
  bool IsSorted(const Key& key) const {
    for (size_t i = 1; i < m_Ranks.size(); ++i)
      if (Signed(key(m_Ranks[i - 1])) > Signed(key(m_Ranks[i]))) return false;
    return true;
  }

  template <class Key>
  void SortByte(const Key& key, int shift) {
    std::array<size_t, 257> offsets{};
    for (uint32_t rank : m_Ranks)
      ++offsets[((Signed(key(rank)) >> shift) & 0xFF) + 1];
    for (size_t count : offsets)
      if (count == m_Ranks.size()) return;  // every key shares this byte
    for (size_t i = 1; i < offsets.size(); ++i)
      offsets[i] += offsets[i - 1];
    for (uint32_t rank : m_Ranks)
      m_Scratch[offsets[(Signed(key(rank)) >> shift) & 0xFF]++] = rank;
    m_Ranks.swap(m_Scratch);
  }

  std::vector<uint32_t>& m_Ranks;
  std::vector<uint32_t>& m_Scratch;
};

// One way to grow a strip from a triangle: its vertices and triangles, and the length of its forward walk.
struct Candidate {
  std::vector<uint32_t> vertices;
  std::vector<uint32_t> triangles;
  int forwardCount = 0;
  int vertexCount = 0;
};

// Working memory of one thread's strip building, kept between calls: fresh pages cost more than the work.
struct Workspace {
  std::vector<uint32_t> keys;
  std::array<Candidate, 3> candidates;
  std::vector<uint32_t> piece;
  std::vector<uint32_t> ranks, rankScratch;
  std::vector<std::array<uint32_t, 3>> links;
  std::vector<uint8_t> used, scratchUsed;
};

Workspace& ThreadWorkspace() {
  thread_local Workspace workspace;
  return workspace;
}

class TriangleAdjacency {
 public:
  TriangleAdjacency(const uint32_t* indices, uint32_t triangleCount, Workspace& workspace)
      : m_Indices(indices), m_Links(workspace.links), m_Workspace(workspace) {
    m_Links.assign(triangleCount, {kOpenLink, kOpenLink, kOpenLink});
  }

  // False when an edge belongs to more than two triangles.
  bool Build();

  uint32_t TriangleCount() const { return static_cast<uint32_t>(m_Links.size()); }
  const uint32_t* Ref(uint32_t t) const { return m_Indices + size_t{3} * t; }
  // The neighbour across an edge (0: ref0-ref1, 1: ref0-ref2, 2: ref1-ref2): its triangle in the low 30
  // bits and its own edge number in the top 2; kOpenLink when no triangle shares the edge.
  uint32_t Link(uint32_t t, int edge) const { return m_Links[t][edge]; }
  int LinkCount(uint32_t t) const {
    return static_cast<int>(
        std::count_if(m_Links[t].begin(), m_Links[t].end(), [](uint32_t l) { return l != kOpenLink; }));
  }

  // The first edge of t joining x and y (either order), or -1.
  int FindEdge(uint32_t t, uint32_t x, uint32_t y) const {
    const uint32_t* r = Ref(t);
    auto joins = [&](uint32_t p, uint32_t q) { return (p == x && q == y) || (p == y && q == x); };
    if (joins(r[0], r[1])) return 0;
    if (joins(r[0], r[2])) return 1;
    if (joins(r[1], r[2])) return 2;
    return -1;
  }

  // Whether t holds the directed edge x -> y in its cyclic order ref0 -> ref1 -> ref2 -> ref0.
  bool HasDirectedEdge(uint32_t t, uint32_t x, uint32_t y) const {
    const uint32_t* r = Ref(t);
    return (r[0] == x && r[1] == y) || (r[1] == x && r[2] == y) || (r[2] == x && r[0] == y);
  }

  // The vertex of t that is neither a nor b; a degenerate triangle may have none, then its last vertex.
  uint32_t ThirdVertex(uint32_t t, uint32_t a, uint32_t b) const {
    const uint32_t* r = Ref(t);
    for (int i = 0; i < 3; ++i)
      if (r[i] != a && r[i] != b) return r[i];
    return r[2];
  }

 private:
  // Edge record e is edge e % 3 of triangle e / 3; its vertex pair, smaller first.
  std::pair<uint32_t, uint32_t> Endpoints(uint32_t record) const {
    static constexpr int kEnds[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    const uint32_t* r = Ref(record / 3);
    const int* ends = kEnds[record % 3];
    return std::minmax(r[ends[0]], r[ends[1]]);
  }

  const uint32_t* m_Indices;
  std::vector<std::array<uint32_t, 3>>& m_Links;
  Workspace& m_Workspace;
};

bool TriangleAdjacency::Build() {
  const size_t edgeCount = size_t{3} * TriangleCount();
  // Records start in triangle order, so two passes give the order (larger, smaller, triangle).
  RadixSorter sorter(edgeCount, m_Workspace.ranks, m_Workspace.rankScratch);
  std::vector<uint32_t>& keys = m_Workspace.keys;
  keys.resize(edgeCount);
  auto key = [&keys](uint32_t record) { return keys[record]; };
  for (uint32_t record = 0; record < edgeCount; ++record)
    keys[record] = Endpoints(record).first;
  sorter.Sort(key);
  for (uint32_t record = 0; record < edgeCount; ++record)
    keys[record] = Endpoints(record).second;
  sorter.Sort(key);
  const std::vector<uint32_t>& order = sorter.Ranks();

  for (size_t start = 0; start < edgeCount;) {
    const std::pair<uint32_t, uint32_t> pair = Endpoints(order[start]);
    size_t end = start + 1;
    while (end < edgeCount && Endpoints(order[end]) == pair)
      ++end;
    if (end - start > 2) return false;
    if (end - start == 2) {
      const uint32_t first = order[start] / 3;
      const uint32_t second = order[start + 1] / 3;
      const int firstEdge = FindEdge(first, pair.first, pair.second);
      const int secondEdge = FindEdge(second, pair.first, pair.second);
      if (firstEdge < 0 || secondEdge < 0) return false;
      m_Links[first][firstEdge] = second | static_cast<uint32_t>(secondEdge) << kEdgeShift;
      m_Links[second][secondEdge] = first | static_cast<uint32_t>(firstEdge) << kEdgeShift;
    }
    start = end;
  }
  return true;
}

class TriangleStripBuilder {
 public:
  TriangleStripBuilder(const TriangleAdjacency& adjacency, Workspace& workspace)
      : m_Adjacency(adjacency),
        m_Workspace(workspace),
        m_Used(workspace.used),
        m_ScratchUsed(workspace.scratchUsed) {
    m_Used.assign(adjacency.TriangleCount(), 0);
    m_ScratchUsed.assign(adjacency.TriangleCount(), 0);
  }

  // Strips until every triangle is covered, started from the triangles with the fewest neighbours, joined
  // into one strip as they come.
  void Build(std::vector<uint32_t>& strip);

 private:
  void TrackStrip(uint32_t t, uint32_t a, uint32_t b, int parity, Candidate& candidate);
  void GrowCandidate(uint32_t t, uint32_t a, uint32_t b, Candidate& candidate);
  const Candidate& BestStrip(uint32_t t);
  void Append(const Candidate& best, std::vector<uint32_t>& strip);

  const TriangleAdjacency& m_Adjacency;
  Workspace& m_Workspace;
  std::vector<uint8_t>& m_Used;
  std::vector<uint8_t>& m_ScratchUsed;
};

// Walks from t across shared edges while the next triangle is unused and keeps the strip's winding,
// appending to the candidate's lists.
void TriangleStripBuilder::TrackStrip(uint32_t t, uint32_t a, uint32_t b, int parity, Candidate& candidate) {
  candidate.vertices.push_back(a);
  candidate.vertices.push_back(b);
  for (;;) {
    const uint32_t c = m_Adjacency.ThirdVertex(t, a, b);
    candidate.vertices.push_back(c);
    candidate.triangles.push_back(t);
    m_ScratchUsed[t] = 1;
    const int edge = m_Adjacency.FindEdge(t, b, c);
    parity ^= 1;
    if (edge < 0) break;
    const uint32_t link = m_Adjacency.Link(t, edge);
    if (link == kOpenLink) break;
    const uint32_t next = link & kTriangleBits;
    if (m_Used[next] != 0 || m_ScratchUsed[next] != 0) break;
    if (!(parity != 0 ? m_Adjacency.HasDirectedEdge(next, c, b) : m_Adjacency.HasDirectedEdge(next, b, c)))
      break;
    t = next;
    a = b;
    b = c;
  }
}

// Grows a strip forward from t's edge (a, b), then backward across that same edge, so the strip extends at
// both ends. The scratch marks hold what this candidate took on top of the used marks; every triangle the
// walks marked is in the candidate's triangle list, so clearing them costs the strip's length.
void TriangleStripBuilder::GrowCandidate(uint32_t t, uint32_t a, uint32_t b, Candidate& candidate) {
  candidate.vertices.clear();
  candidate.triangles.clear();
  TrackStrip(t, a, b, 0, candidate);
  const auto forward = static_cast<int>(candidate.vertices.size());
  std::reverse(candidate.vertices.begin(), candidate.vertices.end());
  std::reverse(candidate.triangles.begin(), candidate.triangles.end());
  // The backward walk restarts at t from the forward walk's second and third vertices.
  const uint32_t first = candidate.vertices[forward - 3];
  const uint32_t second = candidate.vertices[forward - 2];
  candidate.vertices.resize(forward - 3);
  candidate.triangles.resize(forward - 3);
  TrackStrip(t, first, second, 1, candidate);
  candidate.forwardCount = forward;
  candidate.vertexCount = static_cast<int>(candidate.vertices.size());
  for (uint32_t triangle : candidate.triangles)
    m_ScratchUsed[triangle] = 0;
}

const Candidate& TriangleStripBuilder::BestStrip(uint32_t t) {
  const uint32_t* r = m_Adjacency.Ref(t);
  const uint32_t starts[3][2] = {{r[0], r[1]}, {r[2], r[0]}, {r[1], r[2]}};
  int best = 0;
  for (int i = 0; i < 3; ++i) {
    GrowCandidate(t, starts[i][0], starts[i][1], m_Workspace.candidates[i]);
    if (m_Workspace.candidates[i].vertexCount > m_Workspace.candidates[best].vertexCount) best = i;
  }
  return m_Workspace.candidates[best];
}

void TriangleStripBuilder::Append(const Candidate& best, std::vector<uint32_t>& strip) {
  for (uint32_t triangle : best.triangles)
    m_Used[triangle] = 1;
  const int count = best.vertexCount;
  m_Workspace.piece.assign(best.vertices.begin(), best.vertices.end());
  // An odd forward walk leaves the first triangle wound backwards.
  if ((best.forwardCount & 1) != 0) {
    if (count == 3 || count == 4) {
      std::swap(m_Workspace.piece[1], m_Workspace.piece[2]);
    } else {
      std::reverse(m_Workspace.piece.begin(), m_Workspace.piece.end());
      if (((count - best.forwardCount) & 1) != 0)
        m_Workspace.piece.insert(m_Workspace.piece.begin(), m_Workspace.piece.front());
    }
  }
  size_t first = 0;
  if (!strip.empty()) {
    strip.push_back(strip.back());
    strip.push_back(m_Workspace.piece.front());
    // Keep the piece's first triangle at an even position so its winding survives.
    if ((strip.size() & 1) != 0) {
      if (m_Workspace.piece.size() > 1 && m_Workspace.piece[0] == m_Workspace.piece[1])
        first = 1;
      else
        strip.push_back(m_Workspace.piece.front());
    }
  }
  strip.insert(strip.end(), m_Workspace.piece.begin() + static_cast<std::ptrdiff_t>(first),
               m_Workspace.piece.end());
}

void TriangleStripBuilder::Build(std::vector<uint32_t>& strip) {
  // The adjacency's edge sort is done with the rank storage by now.
  RadixSorter sorter(m_Adjacency.TriangleCount(), m_Workspace.ranks, m_Workspace.rankScratch);
  sorter.Sort([this](uint32_t t) { return static_cast<uint32_t>(m_Adjacency.LinkCount(t)); });
  for (uint32_t t : sorter.Ranks())
    if (m_Used[t] == 0) Append(BestStrip(t), strip);
}

}  // namespace

bool Stripify(const uint32_t* indices, int indexCount, std::vector<uint32_t>& strip) {
  strip.clear();
  if (indices == nullptr || indexCount < 3) return false;
  Workspace& workspace = ThreadWorkspace();
  TriangleAdjacency adjacency(indices, static_cast<uint32_t>(indexCount / 3), workspace);
  if (!adjacency.Build()) return false;
  TriangleStripBuilder builder(adjacency, workspace);
  builder.Build(strip);
  return true;
}
