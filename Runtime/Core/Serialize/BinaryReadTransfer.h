#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "Runtime/Core/Serialize/CachedReader.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

// The transfer kind that reads: every field takes its bytes from a CachedReader in transfer order. Data is
// untrusted: a count is checked against what the stream (or the active resource image) can still supply
// before anything is allocated for it, and a stored byte becomes a bool only as 0 or 1.
class BinaryReadTransfer {
 public:
  static constexpr bool IsReading() { return true; }
  static constexpr bool IsWriting() { return false; }
  static constexpr bool IsRemapping() { return false; }
  static constexpr bool IsDescribing() { return false; }

  explicit BinaryReadTransfer(uint32_t options = 0) : m_Options(options) {}

  uint32_t GetOptions() const { return m_Options; }
  CachedReader& GetCachedReader() { return m_Cache; }

  template <class T>
  void Transfer(T& data, const char*, uint32_t = 0) {
    SerializeTraits<T>::Transfer(data, *this);
  }
  template <class T>
  void TransferBasicData(T& data) {
    if constexpr (std::is_same_v<T, bool>) {
      uint8_t stored = 0;
      m_Cache.Read(stored);
      data = stored != 0;
    } else {
      m_Cache.Read(data);
    }
  }
  template <class Container>
  void TransferSTLStyleArray(Container& data, uint32_t = 0) {
    using Element = typename Container::value_type;
    if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool>) {
      if (m_Cache.HasActiveResourceImage()) {
        ReadArrayFromResourceImage(data);
        return;
      }
    }
    const int32_t count = ReadCount<Element>();
    data.clear();
    data.resize(static_cast<size_t>(count));
    if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool>) {
      if (count > 0) m_Cache.Read(data.data(), static_cast<size_t>(count) * sizeof(Element));
    } else {
      for (auto& element : data)
        Transfer(element, "data");
    }
  }
  template <class Set>
  void TransferSTLStyleSet(Set& data) {
    ReadAssociative(data);
  }
  template <class Map>
  void TransferSTLStyleMap(Map& data) {
    ReadAssociative(data);
  }
  void SetVersion(int) {}
  void Align() { m_Cache.Align4(); }
  // Raw bytes for routines that read a block of their own layout.
  void ReadDirect(void* destination, size_t size) { m_Cache.Read(destination, size); }

  // A typeless blob: an int32 byte count, the bytes (skipped without a destination), then alignment.
  // Callers check the size before allocating a destination for it, as with any count.
  void TransferTypeless(int32_t* byteSize, const char*, uint32_t) { TransferTypelessSize(*byteSize); }
  void TransferTypelessSize(int32_t& byteSize) {
    m_Cache.Read(byteSize);
    if (!m_Cache.CheckArrayCount(byteSize, 1)) byteSize = 0;
  }
  void TransferTypelessData(int32_t byteSize, void* data) {
    if (byteSize <= 0) return;
    if (data != nullptr)
      m_Cache.Read(data, static_cast<size_t>(byteSize));
    else
      m_Cache.Skip(static_cast<size_t>(byteSize));
    m_Cache.Align4();
  }

 private:
  // 0 for a count the remaining bytes cannot hold (reported; the reader yields zeros from then on).
  template <class Element>
  int32_t ReadCount() {
    int32_t count = 0;
    m_Cache.Read(count);
    return m_Cache.CheckArrayCount(count, SerializeTraits<Element>::kMinimumBinarySize) ? count : 0;
  }

  template <class Container>
  void ReadAssociative(Container& data) {
    using Element = TransferElement<Container>;
    const int32_t count = ReadCount<Element>();
    data.clear();
    for (int32_t i = 0; i < count; ++i) {
      Element element{};
      Transfer(element, "data");
      data.insert(std::move(element));
    }
  }

  // Bulk data kept in the active resource image: the stream holds only the count and the byte offset.
  template <class Container>
  void ReadArrayFromResourceImage(Container& data) {
    using Element = typename Container::value_type;
    int32_t count = 0;
    int32_t offset = 0;
    m_Cache.Read(count);
    m_Cache.Read(offset);
    const size_t elements = static_cast<uint32_t>(count);
    const void* bytes =
        m_Cache.FetchResourceImageData(static_cast<uint32_t>(offset), elements * sizeof(Element));
    m_Cache.ClearActiveResourceImage();
    data.clear();
    if (bytes == nullptr || elements == 0) return;
    data.resize(elements);
    memcpy(data.data(), bytes, elements * sizeof(Element));
  }

  uint32_t m_Options;
  CachedReader m_Cache;
};
