#pragma once

// A rectangle of floats: the corner with the smallest coordinates and the size. Trivial like the vectors.
struct Rectf {
  float x, y, width, height;

  Rectf() = default;
  constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
      : x(inX), y(inY), width(inWidth), height(inHeight) {}

  float GetXMax() const { return x + width; }
  float GetYMax() const { return y + height; }

  static const char* GetTypeString() { return "Rectf"; }
  static constexpr int kMinimumBinarySize = 16;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
  }
};

inline constexpr bool operator==(const Rectf& a, const Rectf& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
