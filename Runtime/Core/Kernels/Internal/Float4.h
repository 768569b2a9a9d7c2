#pragma once

#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// The one register shape every kernel is written against: four 32-bit floats. The kernels only ever
// multiply, add, broadcast and store, lane by lane and in a fixed order, so the vector form and the portable
// form give the same bits (with contraction off, no multiply-add is ever fused).
namespace KernelsInternal {

struct Float4Portable {
  float lane[4];

  static Float4Portable Load(const void* source) {
    Float4Portable result;
    std::memcpy(result.lane, source, sizeof(result.lane));
    return result;
  }
  static Float4Portable Splat(float value) { return {{value, value, value, value}}; }

  template <int kLane>
  Float4Portable SplatLane() const {
    return Splat(lane[kLane]);
  }
  void Store(void* destination) const { std::memcpy(destination, lane, sizeof(lane)); }
  // Writes x, y and z only: the packed records leave no room for a fourth lane.
  void Store3(void* destination) const { std::memcpy(destination, lane, 3 * sizeof(float)); }

  friend Float4Portable operator+(const Float4Portable& a, const Float4Portable& b) {
    return {{a.lane[0] + b.lane[0], a.lane[1] + b.lane[1], a.lane[2] + b.lane[2], a.lane[3] + b.lane[3]}};
  }
  friend Float4Portable operator*(const Float4Portable& a, const Float4Portable& b) {
    return {{a.lane[0] * b.lane[0], a.lane[1] * b.lane[1], a.lane[2] * b.lane[2], a.lane[3] * b.lane[3]}};
  }

  // Rows become columns: a, b, c, d are the four columns of a matrix on entry and its rows on return.
  static void Transpose(Float4Portable& a, Float4Portable& b, Float4Portable& c, Float4Portable& d) {
    const Float4Portable in[4] = {a, b, c, d};
    Float4Portable* out[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        out[i]->lane[j] = in[j].lane[i];
  }
};

#if defined(__SSE__)
struct Float4Sse {
  __m128 value;

  static Float4Sse Load(const void* source) { return {_mm_loadu_ps(static_cast<const float*>(source))}; }
  static Float4Sse Splat(float scalar) { return {_mm_set1_ps(scalar)}; }

  template <int kLane>
  Float4Sse SplatLane() const {
    return {_mm_shuffle_ps(value, value, _MM_SHUFFLE(kLane, kLane, kLane, kLane))};
  }
  void Store(void* destination) const { _mm_storeu_ps(static_cast<float*>(destination), value); }
  // Two stores rather than one of 16 bytes: nothing may be written past the last packed record.
  void Store3(void* destination) const {
    float* out = static_cast<float*>(destination);
    _mm_storel_pi(reinterpret_cast<__m64*>(out), value);
    _mm_store_ss(out + 2, _mm_movehl_ps(value, value));
  }

  friend Float4Sse operator+(const Float4Sse& a, const Float4Sse& b) {
    return {_mm_add_ps(a.value, b.value)};
  }
  friend Float4Sse operator*(const Float4Sse& a, const Float4Sse& b) {
    return {_mm_mul_ps(a.value, b.value)};
  }

  static void Transpose(Float4Sse& a, Float4Sse& b, Float4Sse& c, Float4Sse& d) {
    _MM_TRANSPOSE4_PS(a.value, b.value, c.value, d.value);
  }
};
using Float4 = Float4Sse;
#else
using Float4 = Float4Portable;
#endif

}  // namespace KernelsInternal
