#pragma once

#include <cstring>
#include <map>

// One state object per distinct description, compared as raw bytes (every field and pad byte), kept at a
// fixed address until the cache is destroyed: callers compare state objects by pointer.
template <class Desc, class Object>
class StateObjectCache {
 public:
  // Finds the object of the description, or makes one (its `desc` set, then `precompute` run on it).
  template <class Precompute>
  Object& FindOrCreate(const Desc& desc, Precompute precompute) {
    Key key;
    std::memcpy(key.bytes, &desc, sizeof(Desc));
    auto found = m_Objects.find(key);
    if (found != m_Objects.end()) return found->second;
    Object& object = m_Objects[key];
    object.desc = desc;
    precompute(object);
    return object;
  }
  size_t Size() const { return m_Objects.size(); }

 private:
  struct Key {
    unsigned char bytes[sizeof(Desc)];
    bool operator<(const Key& other) const { return std::memcmp(bytes, other.bytes, sizeof(Desc)) < 0; }
  };
  std::map<Key, Object> m_Objects;
};
