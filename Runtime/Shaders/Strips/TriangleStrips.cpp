#include "Runtime/Shaders/Strips/TriangleStrips.h"

#include <cstddef>

namespace {

// Calls emit(a, b, c) for every non-degenerate triangle of the strip, in strip order, with the winding
// of the list it stands for: odd positions swap their first two vertices.
template <class Index, class Emit>
void ForEachStripTriangle(const Index* strip, int count, Emit&& emit) {
  for (int k = 0; k + 2 < count; ++k) {
    const Index a = strip[k];
    const Index b = strip[k + 1];
    const Index c = strip[k + 2];
    if (a == b || a == c || b == c) continue;
    if ((k & 1) != 0)
      emit(b, a, c);
    else
      emit(a, b, c);
  }
}

template <class Index>
int CountTriangles(const Index* strip, int count) {
  int triangles = 0;
  ForEachStripTriangle(strip, count, [&](Index, Index, Index) { ++triangles; });
  return triangles;
}

template <class In, class Out>
void WriteTriangles(const In* strip, int count, Out* triangles) {
  ForEachStripTriangle(strip, count, [&](In a, In b, In c) {
    *triangles++ = static_cast<Out>(a);
    *triangles++ = static_cast<Out>(b);
    *triangles++ = static_cast<Out>(c);
  });
}

template <class Index>
void AppendTriangles(const Index* strip, int count, std::vector<uint32_t>& list) {
  const size_t start = list.size();
  list.resize(start + 3 * static_cast<size_t>(CountTriangles(strip, count)));
  WriteTriangles(strip, count, list.data() + start);
}

}  // namespace

int CountTrianglesInStrip(const uint16_t* strip, int count) {
  return CountTriangles(strip, count);
}

int CountTrianglesInStrip32(const uint32_t* strip, int count) {
  return CountTriangles(strip, count);
}

void DestripifyIndices(const uint16_t* strip, int count, uint16_t* triangles) {
  WriteTriangles(strip, count, triangles);
}

void DestripifyToTriangles32(const uint16_t* strip, int count, uint32_t* triangles) {
  WriteTriangles(strip, count, triangles);
}

void DestripifyToTriangles32From32(const uint32_t* strip, int count, uint32_t* triangles) {
  WriteTriangles(strip, count, triangles);
}

void AppendStripAsTriangles(const uint16_t* strip, int count, std::vector<uint32_t>& list) {
  AppendTriangles(strip, count, list);
}

void AppendStripAsTriangles32(const uint32_t* strip, int count, std::vector<uint32_t>& list) {
  AppendTriangles(strip, count, list);
}
