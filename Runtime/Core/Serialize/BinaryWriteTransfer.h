#pragma once

#include <cstdint>

#include "Runtime/Core/Serialize/CachedWriter.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

// The transfer kind that writes: every field's bytes are appended to a CachedWriter in transfer order.
class BinaryWriteTransfer {
 public:
  static constexpr bool IsReading() { return false; }
  static constexpr bool IsWriting() { return true; }
  static constexpr bool IsRemapping() { return false; }
  static constexpr bool IsDescribing() { return false; }
  // The platform that runs, for targetPlatform.
  static constexpr int32_t kCurrentPlatform = -2;

  explicit BinaryWriteTransfer(uint32_t options = 0, int32_t targetPlatform = kCurrentPlatform)
      : m_Options(options), m_TargetPlatform(targetPlatform) {}

  uint32_t GetOptions() const { return m_Options; }
  int32_t GetTargetPlatform() const { return m_TargetPlatform; }
  CachedWriter& GetCachedWriter() { return m_Cache; }

  template <class T>
  void Transfer(T& data, const char*, uint32_t = 0) {
    SerializeTraits<T>::Transfer(data, *this);
  }
  template <class T>
  void TransferBasicData(T& data) {
    if constexpr (std::is_same_v<T, bool>)
      m_Cache.Write(static_cast<uint8_t>(data ? 1 : 0));
    else
      m_Cache.Write(data);
  }
  template <class Container>
  void TransferSTLStyleArray(Container& data, uint32_t = 0) {
    using Element = typename Container::value_type;
    m_Cache.Write(static_cast<int32_t>(data.size()));
    if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool>) {
      if (!data.empty()) m_Cache.Write(data.data(), data.size() * sizeof(Element));
    } else {
      for (auto& element : data)
        Transfer(element, "data");
    }
  }
  template <class Set>
  void TransferSTLStyleSet(Set& data) {
    m_Cache.Write(static_cast<int32_t>(data.size()));
    for (const auto& element : data)
      Transfer(const_cast<typename Set::value_type&>(element), "data");
  }
  template <class Map>
  void TransferSTLStyleMap(Map& data) {
    m_Cache.Write(static_cast<int32_t>(data.size()));
    for (auto& entry : data) {
      Transfer(const_cast<typename Map::key_type&>(entry.first), "first");
      Transfer(entry.second, "second");
    }
  }
  void SetVersion(int) {}
  void Align() { m_Cache.Align4(); }

  // A typeless blob: an int32 byte count, the bytes, then 4-byte alignment.
  void TransferTypeless(int32_t* byteSize, const char*, uint32_t) { TransferTypelessSize(*byteSize); }
  void TransferTypelessSize(int32_t byteSize) { m_Cache.Write(byteSize); }
  void TransferTypelessData(int32_t byteSize, const void* data) {
    if (byteSize <= 0) return;
    m_Cache.Write(data, static_cast<size_t>(byteSize));
    m_Cache.Align4();
  }

 private:
  uint32_t m_Options;
  CachedWriter m_Cache;
  int32_t m_TargetPlatform;
};
