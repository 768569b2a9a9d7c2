#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"

// Plain scalar forms of the vector kernels, one float at a time and written straight from their definitions.
// The tests compare the kernels with these bit for bit (each sum is formed in the same order), and the
// benchmarks use them as the baseline.
namespace ScalarKernels {

inline float ReadFloat(const uint8_t* source) {
  float value;
  std::memcpy(&value, source, sizeof(value));
  return value;
}
inline int32_t ReadInt32(const uint8_t* source) {
  int32_t value;
  std::memcpy(&value, source, sizeof(value));
  return value;
}
inline void WriteFloats(uint8_t* destination, const float* values, int count) {
  std::memcpy(destination, values, count * sizeof(float));
}

// Matrices are 16 floats, element (r, c) at r + 4c.
inline void MultiplyMatrices(const float* a, const float* b, float* out) {
  float result[16];
  for (size_t r = 0; r < 4; ++r)
    for (size_t c = 0; c < 4; ++c)
      result[r + 4 * c] =
          a[r] * b[4 * c] + a[r + 4] * b[4 * c + 1] + a[r + 8] * b[4 * c + 2] + a[r + 12] * b[4 * c + 3];
  std::memcpy(out, result, sizeof(result));
}

// xyz of m·(v, w) with w 1 (a point) or 0 (a direction).
inline void Transform(const float* m, const uint8_t* v, bool point, uint8_t* out) {
  const float x = ReadFloat(v), y = ReadFloat(v + 4), z = ReadFloat(v + 8);
  float result[3];
  for (int r = 0; r < 3; ++r) {
    result[r] = m[r] * x + m[r + 4] * y + m[r + 8] * z;
    if (point) result[r] = result[r] + m[r + 12];
  }
  WriteFloats(out, result, 3);
}

// rows: 0 position, 1 position and normal, 2 position, normal and tangent; copyBytes between normal and
// tangent. Returns the bytes written.
inline size_t TransformVertices(int row, int copyBytes, const uint8_t* in, size_t count, const uint8_t* copy,
                                const float* m, uint8_t* out, int stride, const uint8_t* tangent) {
  uint8_t* const start = out;
  for (size_t i = 0; i < count; ++i) {
    const size_t offset = i * stride;
    Transform(m, in + offset, true, out);
    out += 12;
    if (row >= 1) {
      Transform(m, in + offset + 12, false, out);
      out += 12;
    }
    std::memcpy(out, copy + offset, copyBytes);
    out += copyBytes;
    if (row == 2) {
      Transform(m, tangent + offset, false, out);
      std::memcpy(out + 12, tangent + offset + 12, 4);
      out += 16;
    }
  }
  return out - start;
}

// Sprite input records {x, y, z, u, v}; output position, [normal], colour, u v, [tangent].
inline size_t TransformSpriteVertices(bool normal, bool tangent, const uint8_t* in, size_t count,
                                      const float* m, uint8_t* out, uint32_t color) {
  uint8_t* const start = out;
  const float n[3] = {-m[8], -m[9], -m[10]};
  const float t[4] = {m[0], m[1], m[2], -1.0f};
  for (size_t i = 0; i < count; ++i, in += 20) {
    Transform(m, in, true, out);
    out += 12;
    if (normal) {
      WriteFloats(out, n, 3);
      out += 12;
    }
    std::memcpy(out, &color, 4);
    std::memcpy(out + 4, in + 12, 8);
    out += 12;
    if (tangent) {
      WriteFloats(out, t, 4);
      out += 16;
    }
  }
  return out - start;
}

// B = w0·bone[i0] + w1·bone[i1] (+ w2·bone[i2] + w3·bone[i3]), element by element; one bone reads no weight.
inline void BlendBones(int bonesPerVertex, const Matrix4x4f* bones, const uint8_t* influence, float* blend) {
  if (bonesPerVertex == 1) {
    std::memcpy(blend, bones[ReadInt32(influence)].m_Data, 16 * sizeof(float));
    return;
  }
  for (int e = 0; e < 16; ++e) {
    float sum = 0.0f;
    const size_t indicesOffset = 4 * static_cast<size_t>(bonesPerVertex);
    for (size_t b = 0; b < static_cast<size_t>(bonesPerVertex); ++b) {
      const float weight = ReadFloat(influence + 4 * b);
      const float term = weight * bones[ReadInt32(influence + indicesOffset + 4 * b)].m_Data[e];
      sum = b == 0 ? term : sum + term;
    }
    blend[e] = sum;
  }
}

// channels: 1 position, 2 position and normal, 3 position, normal and tangent (packed 12, 24, 40 bytes).
inline void SkinVertices(int bonesPerVertex, int channels, const Matrix4x4f* bones, const uint8_t* in,
                         size_t count, const uint8_t* influences, uint8_t* out) {
  const size_t recordBytes = channels == 1 ? 12 : channels == 2 ? 24 : 40;
  const size_t influenceBytes = bonesPerVertex == 1 ? 4 : 8 * bonesPerVertex;
  for (size_t i = 0; i < count; ++i, in += recordBytes, out += recordBytes, influences += influenceBytes) {
    float blend[16];
    BlendBones(bonesPerVertex, bones, influences, blend);
    uint8_t record[40];
    Transform(blend, in, true, record);
    if (channels >= 2) Transform(blend, in + 12, false, record + 12);
    if (channels >= 3) {
      Transform(blend, in + 24, false, record + 24);
      std::memcpy(record + 36, in + 36, 4);
    }
    std::memcpy(out, record, recordBytes);
  }
}

}  // namespace ScalarKernels
