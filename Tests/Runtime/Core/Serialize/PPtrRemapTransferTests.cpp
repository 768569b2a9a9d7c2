#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"

namespace {

// A bare reference: just an instance ID.
struct Ref {
  int32_t id = 0;
  int32_t GetInstanceID() const { return id; }
  void SetInstanceID(int32_t instanceID) { id = instanceID; }
  bool operator<(const Ref& other) const { return id < other.id; }
  bool operator==(const Ref&) const = default;
};

}  // namespace

template <>
struct SerializeTraits<Ref> {
  static const char* GetTypeString() { return "PPtr<Object>"; }
  static constexpr bool kIsBasicType = false;
  static constexpr bool kIsObjectReference = true;
  static constexpr bool kMayContainReferences = true;
  [[maybe_unused]] static constexpr size_t kMinimumBinarySize = 8;
};

namespace {

struct Holder {
  int32_t m_Plain = 5;
  Ref m_Strong;
  std::vector<Ref> m_List;
  std::map<Ref, Ref> m_Links;
  static const char* GetTypeString() { return "Holder"; }
  static constexpr size_t kMinimumBinarySize = 4 + 8 + 4 + 4;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(m_Plain);
    transfer.Transfer(m_Strong, "m_Strong", kStrongReferenceFlag);
    transfer.Transfer(m_List, "m_List", 0x1);
    TRANSFER(m_Links);
  }
};

// Adds 100 to every ID and records what it saw.
class ShiftIDs : public GenerateIDFunctor {
 public:
  int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override {
    seen.emplace_back(instanceID, metaFlags);
    return instanceID + 100;
  }
  std::vector<std::pair<int32_t, uint32_t>> seen;
};

TEST(PPtrRemapTransfer, NestedMetaFlagsAccumulate) {
  ShiftIDs functor;
  PPtrRemapTransfer transfer(functor, false);
  EXPECT_EQ(0u, transfer.GetMetaFlags());
  transfer.PushMetaFlag(0x40);
  transfer.PushMetaFlag(0x1);
  EXPECT_EQ(0x41u, transfer.GetMetaFlags());
  transfer.PopMetaFlag();
  EXPECT_EQ(0x40u, transfer.GetMetaFlags());
}

TEST(PPtrRemapTransfer, VisitsEveryReferenceWithTheFlagsInForce) {
  Holder holder;
  holder.m_Strong.id = 2;
  holder.m_List = {Ref{4}, Ref{6}};
  holder.m_Links = {{Ref{8}, Ref{10}}};

  ShiftIDs reader;
  PPtrRemapTransfer visit(reader, false);
  visit.Transfer(holder, "Base", 0x10);
  const std::vector<std::pair<int32_t, uint32_t>> expected = {
      {2, 0x50}, {4, 0x11}, {6, 0x11}, {8, 0x10}, {10, 0x10}};
  EXPECT_EQ(expected, reader.seen);
  EXPECT_EQ(2, holder.m_Strong.id);  // no write-back

  ShiftIDs writer;
  PPtrRemapTransfer remap(writer, true);
  remap.Transfer(holder, "Base");
  EXPECT_EQ(102, holder.m_Strong.id);
  EXPECT_EQ((std::vector<Ref>{Ref{104}, Ref{106}}), holder.m_List);
  EXPECT_EQ((std::map<Ref, Ref>{{Ref{108}, Ref{110}}}), holder.m_Links);
  EXPECT_EQ(5, holder.m_Plain);
  EXPECT_EQ(0u, remap.GetMetaFlags());
}

}  // namespace
