#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class Object;

// A curve bound to one animated property: the object it writes to.
struct BoundCurve {
  Object* targetObject = nullptr;
};

// What the animation system knows of a curve before it is bound: where it points and which custom binding
// resolves it. Bindings read it; GenerateBinding may complete it.
struct GenericBinding {
  uint32_t path = 0;       // hash of the transform path
  uint32_t attribute = 0;  // hash of the attribute name
  int32_t classID = 0;
  int32_t customType = 0;  // the custom binding index
  bool isReferenceCurve = false;
};

// How the animation system reads and writes one kind of animated property of a class that the generic
// property path cannot reach.
class IAnimationBinding {
 public:
  virtual ~IAnimationBinding() = default;
  virtual float GetFloatValue(const BoundCurve& bound) const = 0;
  virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
  virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
  virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
  // Whether a curve of that attribute can be bound; the binding may fill in the record.
  virtual bool GenerateBinding(std::string_view attribute, bool isReferenceCurve,
                               GenericBinding& binding) const = 0;
  // The class ID of the bound value (a bool, a float, an object reference's class).
  virtual int32_t GetBoundValueClassID(const GenericBinding& binding) const = 0;
  // The two text queries every binding answers (names shown for a binding and its attribute).
  virtual const char* GetBindingName(const GenericBinding& binding) const = 0;
  virtual const char* GetAttributeName(const GenericBinding& binding) const = 0;
};

// The animation system's table of custom bindings, one per custom binding index, each for one engine class.
// Until the animation system itself exists this is the registry its bindings join at class start-up and
// leave at class clean-up. Main thread.
class AnimationBindingCache {
 public:
  static constexpr int kCustomBindingCount = 32;

  // False (and nothing changes) for an index outside 0..kCustomBindingCount-1, a null binding, or an index
  // another binding holds.
  bool RegisterBinding(int32_t classID, int32_t customIndex, IAnimationBinding* binding);
  // Forgets the binding of that index when it is this one.
  void UnregisterBinding(int32_t customIndex, const IAnimationBinding* binding);
  // Null when the index holds nothing (or is out of range).
  IAnimationBinding* GetBinding(int32_t customIndex) const;
  // The class the index's binding serves; 0 when none.
  int32_t GetBindingClassID(int32_t customIndex) const;

 private:
  struct Entry {
    int32_t classID = 0;
    IAnimationBinding* binding = nullptr;
  };
  const Entry* Find(int32_t customIndex) const;
  std::array<Entry, kCustomBindingCount> m_Entries{};
};

AnimationBindingCache& GetAnimationBindingCache();
