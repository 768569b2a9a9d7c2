#include "Runtime/Animation/AnimationBindingCache.h"

#include "Runtime/Core/Log/Log.h"

bool AnimationBindingCache::RegisterBinding(int32_t classID, int32_t customIndex,
                                            IAnimationBinding* binding) {
  const Entry* found = Find(customIndex);
  if (found == nullptr) {
    ErrorString(FormatString("Animation binding index %d is out of range.", customIndex));
    return false;
  }
  if (binding == nullptr) return false;
  if (found->binding != nullptr && found->binding != binding) {
    ErrorString(FormatString("Animation binding index %d is already registered.", customIndex));
    return false;
  }
  m_Entries[static_cast<size_t>(customIndex)] = Entry{classID, binding};
  return true;
}

void AnimationBindingCache::UnregisterBinding(int32_t customIndex, const IAnimationBinding* binding) {
  const Entry* found = Find(customIndex);
  if (found != nullptr && found->binding == binding) m_Entries[static_cast<size_t>(customIndex)] = Entry{};
}

IAnimationBinding* AnimationBindingCache::GetBinding(int32_t customIndex) const {
  const Entry* found = Find(customIndex);
  return found != nullptr ? found->binding : nullptr;
}

int32_t AnimationBindingCache::GetBindingClassID(int32_t customIndex) const {
  const Entry* found = Find(customIndex);
  return found != nullptr ? found->classID : 0;
}

const AnimationBindingCache::Entry* AnimationBindingCache::Find(int32_t customIndex) const {
  if (customIndex < 0 || customIndex >= kCustomBindingCount) return nullptr;
  return &m_Entries[static_cast<size_t>(customIndex)];
}

AnimationBindingCache& GetAnimationBindingCache() {
  static AnimationBindingCache cache;
  return cache;
}
