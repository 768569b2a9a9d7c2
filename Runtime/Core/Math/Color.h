#pragma once

#include <cstddef>
#include <cstdint>

// A colour with 8-bit channels, as gradients and vertex colours store it. In files it is one UInt32 "rgba"
// with r in the lowest byte, which is also the byte order in memory.
struct ColorRGBA32 {
  uint8_t r, g, b, a;

  ColorRGBA32() = default;
  constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA)
      : r(inR), g(inG), b(inB), a(inA) {}

  static constexpr ColorRGBA32 FromPacked(uint32_t rgba) {
    return {static_cast<uint8_t>(rgba), static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba >> 16),
            static_cast<uint8_t>(rgba >> 24)};
  }
  constexpr uint32_t GetPacked() const {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
  }

  static const char* GetTypeString() { return "ColorRGBA"; }
  static constexpr size_t kMinimumBinarySize = 4;
  // Through a packed copy: the four bytes travel as one little-endian word.
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    uint32_t rgba = GetPacked();
    transfer.Transfer(rgba, "rgba");
    if constexpr (TransferFunction::IsReading()) *this = FromPacked(rgba);
  }
};

inline constexpr bool operator==(const ColorRGBA32& x, const ColorRGBA32& y) {
  return x.GetPacked() == y.GetPacked();
}
inline constexpr bool operator!=(const ColorRGBA32& x, const ColorRGBA32& y) {
  return !(x == y);
}

// A colour with float channels, as materials keep their colour properties (plain vectors too).
struct ColorRGBAf {
  float r, g, b, a;

  ColorRGBAf() = default;
  constexpr ColorRGBAf(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}

  // By name rather than by pointer arithmetic across members, which the language leaves undefined.
  float& operator[](int i) { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
  const float& operator[](int i) const { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }

  static const char* GetTypeString() { return "ColorRGBA"; }
  static constexpr size_t kMinimumBinarySize = 16;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(r, "r");
    transfer.Transfer(g, "g");
    transfer.Transfer(b, "b");
    transfer.Transfer(a, "a");
  }
};

inline constexpr bool operator==(const ColorRGBAf& x, const ColorRGBAf& y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
