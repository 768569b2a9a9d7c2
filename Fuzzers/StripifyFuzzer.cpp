// Index lists handed to the stripifier come from meshes that were loaded from files: any list must either
// be refused or come back, triangle for triangle and with its winding, out of the strip.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Shaders/Strips/TriangleStrips.h"

namespace {

using Triangle = std::array<uint32_t, 3>;

std::vector<Triangle> Canonical(const std::vector<uint32_t>& list, bool dropDegenerate) {
  std::vector<Triangle> triangles;
  for (size_t i = 0; i + 2 < list.size(); i += 3) {
    Triangle t = {list[i], list[i + 1], list[i + 2]};
    if (dropDegenerate && (t[0] == t[1] || t[0] == t[2] || t[1] == t[2])) continue;
    while (t[0] > t[1] || t[0] > t[2])
      t = {t[1], t[2], t[0]};
    triangles.push_back(t);
  }
  std::sort(triangles.begin(), triangles.end());
  return triangles;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One byte per index over a small vertex range, so that edges are shared often.
  std::vector<uint32_t> indices(data, data + std::min<size_t>(size, 3 * 2048));
  for (uint32_t& index : indices)
    index %= 64;
  std::vector<uint32_t> strip;
  if (!Stripify(indices.data(), static_cast<int>(indices.size()), strip)) {
    if (!strip.empty()) std::abort();
    return 0;
  }
  std::vector<uint32_t> unrolled;
  AppendStripAsTriangles32(strip.data(), static_cast<int>(strip.size()), unrolled);
  indices.resize(indices.size() / 3 * 3);
  if (Canonical(unrolled, false) != Canonical(indices, true)) std::abort();
  return 0;
}
