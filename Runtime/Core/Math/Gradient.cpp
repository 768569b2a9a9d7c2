#include "Runtime/Core/Math/Gradient.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"

static_assert(sizeof(PackedGradientTable) == 49 * sizeof(uint32_t), "the owner reads the table as 49 words");

namespace {

constexpr uint16_t kTimeEnd = 65535;
constexpr ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

// The key segment holding time t (clamped to the keys), and the position in it as a fraction 0..256.
struct SegmentPosition {
  int segment;
  int fraction;
};

SegmentPosition LocateInKeys(const uint16_t* keyTimes, int keyCount, uint32_t t) {
  // Clamped one side at a time: stored times need not be ordered, and the result must stay in range.
  if (t < keyTimes[0]) t = keyTimes[0];
  if (t > keyTimes[keyCount - 1]) t = keyTimes[keyCount - 1];
  int segment = 0;
  while (segment < keyCount - 2 && keyTimes[segment + 1] < t)
    ++segment;
  const int64_t start = keyTimes[segment];
  const int64_t span = std::max<int64_t>(keyTimes[segment + 1] - start, 1);
  const int64_t fraction = ((int64_t(t) - start) * 65536 / span) >> 8;
  // Only out-of-order stored times can leave 0..256.
  return {segment, static_cast<int>(std::clamp<int64_t>(fraction, 0, 256))};
}

// c0 + floor((c1 - c0) * fraction / 256), wrapped to a byte.
uint8_t InterpolateChannel(uint8_t c0, uint8_t c1, int fraction) {
  return static_cast<uint8_t>(c0 + (((int(c1) - int(c0)) * fraction) >> 8));
}

uint8_t ClampKeyCount(uint8_t count, const char* listName) {
  if (count <= Gradient::kMaxKeys) return count;
  ErrorString(
      FormatString("Gradient data holds %d %s keys, more than the %d supported; the extra keys are ignored",
                   count, listName, Gradient::kMaxKeys));
  return Gradient::kMaxKeys;
}

}  // namespace

Gradient::Gradient() : m_Keys(), m_ColorTimes(), m_AlphaTimes(), m_NumColorKeys(2), m_NumAlphaKeys(2) {
  m_Keys[0] = m_Keys[1] = kOpaqueWhite;
  m_ColorTimes[1] = kTimeEnd;
  m_AlphaTimes[1] = kTimeEnd;
}

ColorRGBA32 Gradient::GetKey(int index) const {
  ORVEX_ASSERT(index >= 0 && index < kMaxKeys);
  return m_Keys[index];
}

void Gradient::SetKey(int index, ColorRGBA32 color) {
  ORVEX_ASSERT(index >= 0 && index < kMaxKeys);
  m_Keys[index] = color;
}

uint16_t Gradient::GetColorTime(int index) const {
  ORVEX_ASSERT(index >= 0 && index < kMaxKeys);
  return m_ColorTimes[index];
}

void Gradient::SetColorTime(int index, uint16_t time) {
  ORVEX_ASSERT(index >= 0 && index < kMaxKeys);
  m_ColorTimes[index] = time;
}

uint16_t Gradient::GetAlphaTime(int index) const {
  ORVEX_ASSERT(index >= 0 && index < kMaxKeys);
  return m_AlphaTimes[index];
}

void Gradient::SetAlphaTime(int index, uint16_t time) {
  ORVEX_ASSERT(index >= 0 && index < kMaxKeys);
  m_AlphaTimes[index] = time;
}

void Gradient::SetNumColorKeys(int count) {
  ORVEX_ASSERT(count >= kMinKeys && count <= kMaxKeys);
  m_NumColorKeys = static_cast<uint8_t>(count);
}

void Gradient::SetNumAlphaKeys(int count) {
  ORVEX_ASSERT(count >= kMinKeys && count <= kMaxKeys);
  m_NumAlphaKeys = static_cast<uint8_t>(count);
}

void Gradient::ValidateAfterRead() {
  m_NumColorKeys = ClampKeyCount(m_NumColorKeys, "color");
  m_NumAlphaKeys = ClampKeyCount(m_NumAlphaKeys, "alpha");
  // Fewer than two keys: a constant gradient of the first key over the whole range.
  if (m_NumColorKeys < kMinKeys) {
    m_NumColorKeys = kMinKeys;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = kTimeEnd;
  }
  if (m_NumAlphaKeys < kMinKeys) {
    m_NumAlphaKeys = kMinKeys;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = kTimeEnd;
  }
}

void Gradient::BuildPackedTable(PackedGradientTable& table) const {
  uint32_t times[PackedGradientTable::kMaxEntries];
  int count = 0;
  for (int i = 0; i < m_NumColorKeys; ++i)
    times[count++] = m_ColorTimes[i];
  for (int i = 0; i < m_NumAlphaKeys; ++i)
    times[count++] = m_AlphaTimes[i];
  std::sort(times, times + count);
  count = static_cast<int>(std::unique(times, times + count) - times);

  for (int i = 0; i < count; ++i) {
    const uint32_t t = times[i];
    const SegmentPosition colorAt = LocateInKeys(m_ColorTimes, m_NumColorKeys, t);
    const ColorRGBA32& c0 = m_Keys[colorAt.segment];
    const ColorRGBA32& c1 = m_Keys[colorAt.segment + 1];
    const SegmentPosition alphaAt = LocateInKeys(m_AlphaTimes, m_NumAlphaKeys, t);
    const ColorRGBA32 color(
        InterpolateChannel(c0.r, c1.r, colorAt.fraction), InterpolateChannel(c0.g, c1.g, colorAt.fraction),
        InterpolateChannel(c0.b, c1.b, colorAt.fraction),
        InterpolateChannel(m_Keys[alphaAt.segment].a, m_Keys[alphaAt.segment + 1].a, alphaAt.fraction));
    table.colors[i] = color.GetPacked();
    table.times[i] = t;
  }
  for (int i = 1; i < count; ++i)
    table.inverseSpans[i] = 16777216u / std::max(table.times[i] - table.times[i - 1], 1u) + 1u;
  table.count = static_cast<uint32_t>(count);
}
