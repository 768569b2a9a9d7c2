#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Color.h"

// A gradient prepared for evaluation per particle: the colour at each distinct key time, the times, and
// per interval 16777216 / span + 1 so the owner interpolates without dividing.
struct PackedGradientTable {
  static constexpr int kMaxEntries = 16;

  uint32_t colors[kMaxEntries] = {};        // RGBA, r in the lowest byte, a in the highest
  uint32_t times[kMaxEntries] = {};         // 0 to 65535, ascending
  uint32_t inverseSpans[kMaxEntries] = {};  // entry i for the interval from times[i - 1]; entry 0 unused
  uint32_t count = 0;
};

// Colour over normalised time: up to eight colour keys and eight alpha keys sharing one array of packed
// colours (colour key i uses the r, g, b bytes of key i, alpha key i its a byte), with 16-bit times
// (0 is time 0.0, 65535 is 1.0). Each list holds 2 to 8 keys. Stored as "GradientNEW".
class Gradient {
 public:
  static constexpr int kMaxKeys = 8;
  static constexpr int kMinKeys = 2;

  // Two opaque white keys at times 0 and 1 in each list.
  Gradient();
  ~Gradient() = default;

  ColorRGBA32 GetKey(int index) const;
  void SetKey(int index, ColorRGBA32 color);
  uint16_t GetColorTime(int index) const;
  void SetColorTime(int index, uint16_t time);
  uint16_t GetAlphaTime(int index) const;
  void SetAlphaTime(int index, uint16_t time);
  int GetNumColorKeys() const { return m_NumColorKeys; }
  void SetNumColorKeys(int count);
  int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
  void SetNumAlphaKeys(int count);

  // Merges the colour and alpha key times and stores the gradient's colour at each.
  void BuildPackedTable(PackedGradientTable& table) const;

  static const char* GetTypeString() { return "GradientNEW"; }
  // Eight colours, sixteen key times and the two counts.
  static constexpr size_t kMinimumBinarySize = kMaxKeys * 4 + 2 * kMaxKeys * 2 + 2;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer);

 private:
  // Stored data is untrusted: key counts are brought back into 2..8 before anything indexes by them.
  void ValidateAfterRead();

  ColorRGBA32 m_Keys[kMaxKeys];
  uint16_t m_ColorTimes[kMaxKeys];
  uint16_t m_AlphaTimes[kMaxKeys];
  uint8_t m_NumColorKeys;
  uint8_t m_NumAlphaKeys;
};

template <class TransferFunction>
void Gradient::Transfer(TransferFunction& transfer) {
  static constexpr const char* kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                      "key4", "key5", "key6", "key7"};
  static constexpr const char* kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                            "ctime4", "ctime5", "ctime6", "ctime7"};
  static constexpr const char* kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                            "atime4", "atime5", "atime6", "atime7"};
  for (int i = 0; i < kMaxKeys; ++i)
    transfer.Transfer(m_Keys[i], kKeyNames[i]);
  for (int i = 0; i < kMaxKeys; ++i)
    transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i]);
  for (int i = 0; i < kMaxKeys; ++i)
    transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i]);
  transfer.Transfer(m_NumColorKeys, "m_NumColorKeys");
  transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys");
  transfer.Align();
  if constexpr (TransferFunction::IsReading()) ValidateAfterRead();
}
