#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

// Holds as many int32 fields as it was made with, so two instances of one class can differ in layout, as
// script behaviours of different scripts do. Records how it was woken.
class FieldsObject : public Object {
 public:
  FieldsObject(MemLabel label, int fieldCount, bool instanceDependent = false)
      : Object(label), values(static_cast<size_t>(fieldCount), 0), m_InstanceDependent(instanceDependent) {}

  int GetClassIDVirtual() const override { return ClassID::ScriptBehaviour; }
  bool HasInstanceDependentLayout() const override { return m_InstanceDependent; }
  void AwakeFromLoad(int awakeMode) override { awakeModes.push_back(awakeMode); }
  void TransferWrite(BinaryWriteTransfer& transfer) override { Transfer(transfer); }
  void TransferRead(BinaryReadTransfer& transfer) override { Transfer(transfer); }
  void TransferTypeTree(TypeTreeTransfer& transfer) override { Transfer(transfer); }

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    for (size_t i = 0; i < values.size(); ++i)
      transfer.Transfer(values[i], ("field" + std::to_string(i)).c_str());
  }

  std::vector<int32_t> values;
  std::vector<int> awakeModes;

 private:
  bool m_InstanceDependent;
};

// Two references, only the first of them strong.
class LinkObject : public Object {
 public:
  explicit LinkObject(MemLabel label) : Object(label) {}
  void TransferRemap(PPtrRemapTransfer& transfer) override {
    transfer.Transfer(strong, "strong", kStrongReferenceFlag);
    transfer.Transfer(weak, "weak");
  }
  PPtr<Object> strong;
  PPtr<Object> weak;
};

TEST(SerializedCopy, WritesAndReadsAnObjectThroughAByteArray) {
  ObjectHandle source = MakeTestObject<FieldsObject>(75);  // 300 bytes of fields
  auto& fields = static_cast<FieldsObject&>(*source);
  for (size_t i = 0; i < fields.values.size(); ++i)
    fields.values[i] = static_cast<int32_t>(i * 3);

  DynamicArray<uint8_t> data;
  data.push_back(0xAA);  // whatever the array held before is replaced
  WriteObjectToVector(fields, data);
  EXPECT_EQ(300u, data.size());
  EXPECT_EQ(300u, data.capacity());
  EXPECT_EQ(3, data[4]);

  ObjectHandle destination = MakeTestObject<FieldsObject>(75);
  ReadObjectFromVector(*destination, data);
  EXPECT_EQ(fields.values, static_cast<FieldsObject&>(*destination).values);
}

TEST(SerializedCopy, ReadingPastTheEndIsStoppedAndReported) {
  ObjectHandle shortObject = MakeTestObject<FieldsObject>(2);
  static_cast<FieldsObject&>(*shortObject).values = {1, 2};
  DynamicArray<uint8_t> data;
  WriteObjectToVector(*shortObject, data);
  ObjectHandle longObject = MakeTestObject<FieldsObject>(3);
  static_cast<FieldsObject&>(*longObject).values = {7, 7, 7};
  LogCapture log;
  ReadObjectFromVector(*longObject, data);
  EXPECT_TRUE(log.Contains("MemoryStream"));
  EXPECT_EQ((std::vector<int32_t>{1, 2, 0}), static_cast<FieldsObject&>(*longObject).values);
}

TEST(SerializedCopy, CopyBetweenDifferentClassesIsRefused) {
  ObjectHandle mesh = ProduceForTest(ClassID::Mesh);
  ObjectHandle texture = ProduceForTest(ClassID::Texture2D);
  LogCapture log;
  CopySerialized(*mesh, *texture);
  EXPECT_TRUE(log.Contains("Source and Destination Types do not match"));
}

TEST(SerializedCopy, CopiesTheStateAndWakesTheDestination) {
  ObjectHandle source = MakeTestObject<FieldsObject>(3);
  ObjectHandle destination = MakeTestObject<FieldsObject>(3);
  static_cast<FieldsObject&>(*source).values = {1, 2, 3};
  LogCapture log;
  CopySerialized(*source, *destination);
  EXPECT_TRUE(log.Empty());
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), static_cast<FieldsObject&>(*destination).values);
  EXPECT_EQ((std::vector<int>{kAwakeCreatedOrCloned}), static_cast<FieldsObject&>(*destination).awakeModes);
  EXPECT_TRUE(static_cast<FieldsObject&>(*source).awakeModes.empty());
}

TEST(SerializedCopy, InstanceDependentLayoutsMustMatch) {
  ObjectHandle source = MakeTestObject<FieldsObject>(2, true);
  ObjectHandle other = MakeTestObject<FieldsObject>(3, true);
  ObjectHandle same = MakeTestObject<FieldsObject>(2, true);
  static_cast<FieldsObject&>(*source).values = {4, 5};
  static_cast<FieldsObject&>(*other).values = {9, 9, 9};

  LogCapture log;
  CopySerialized(*source, *other);
  EXPECT_TRUE(log.Contains("Source and Destination Types do not match"));
  EXPECT_EQ((std::vector<int32_t>{9, 9, 9}), static_cast<FieldsObject&>(*other).values);
  EXPECT_TRUE(static_cast<FieldsObject&>(*other).awakeModes.empty());

  log.Clear();
  CopySerialized(*source, *same);
  EXPECT_TRUE(log.Empty());
  EXPECT_EQ((std::vector<int32_t>{4, 5}), static_cast<FieldsObject&>(*same).values);
}

TEST(SerializedCopy, TagManagersCopyTheirSortingLayers) {
  ObjectHandle source = ProduceForTest(ClassID::TagManager);
  ObjectHandle destination = ProduceForTest(ClassID::TagManager);
  RegisterDefaultTagsAndLayerMasks();
  CopySerialized(*source, *destination);  // reading resets the tables to the defaults
  EXPECT_EQ(1u, static_cast<TagManager&>(*destination).GetSortingLayers().size());
  EXPECT_EQ(6, StringToTag("Player"));
}

TEST(CollectPPtrs, FollowsStrongReferencesOnceEach) {
  ObjectHandle a = MakeTestObject<LinkObject>();
  ObjectHandle b = MakeTestObject<LinkObject>();
  ObjectHandle c = MakeTestObject<LinkObject>();
  ObjectHandle weakOnly = MakeTestObject<LinkObject>();
  auto link = [](ObjectHandle& from) -> LinkObject& { return static_cast<LinkObject&>(*from); };
  link(a).strong = a.get();  // itself
  link(a).weak = weakOnly.get();
  link(b).strong = c.get();
  link(c).strong = a.get();  // a cycle back to the start

  std::set<int32_t> collected;
  CollectPPtrs(*b, collected);
  EXPECT_EQ((std::set<int32_t>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}), collected);

  collected.clear();
  CollectPPtrs(*a, collected);
  EXPECT_EQ((std::set<int32_t>{a->GetInstanceID()}), collected);
}

TEST(CollectPPtrs, LongChainsDoNotExhaustTheStack) {
  constexpr int kChainLength = 20000;
  std::vector<ObjectHandle> chain;
  chain.reserve(kChainLength);
  for (int i = 0; i < kChainLength; ++i)
    chain.push_back(MakeTestObject<LinkObject>());
  for (size_t i = 0; i + 1 < chain.size(); ++i)
    static_cast<LinkObject&>(*chain[i]).strong = chain[i + 1].get();
  static_cast<LinkObject&>(*chain.back()).strong = PPtr<Object>::FromInstanceID(123456);  // nothing there
  std::set<int32_t> collected;
  CollectPPtrs(*chain.front(), collected);
  EXPECT_EQ(chain.size(), collected.size());
}

}  // namespace
