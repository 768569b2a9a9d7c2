#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"
#include "ScriptingApi/Core/GameObject.h"
#include "Tests/Runtime/Core/Serialize/SerializeTestSupport.h"
#include "Tests/ScriptingApi/Core/SerializedScripts.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace fieldtest {
namespace {

using apitest::Managed;
using Strings = std::vector<std::string>;

std::vector<uint8_t> WriteFields(zemra::Object& instance) {
  VectorCacheWriter writer;
  BinaryWriteTransfer transfer;
  transfer.GetCachedWriter().InitWrite(writer);
  TransferScriptInstance(transfer, &instance, instance.GetClass(), nullptr);
  transfer.GetCachedWriter().CompleteWriting();
  return writer.Bytes();
}

void ReadFields(const std::vector<uint8_t>& bytes, zemra::Object& instance) {
  MemoryBlocks blocks(bytes, 64);
  BinaryReadTransfer transfer;
  transfer.GetCachedReader().InitRead(blocks.Cacher(), 0, bytes.size());
  TransferScriptInstance(transfer, &instance, instance.GetClass(), nullptr);
  transfer.GetCachedReader().End();
}

TypeTree DescribeFields(zemra::Object& instance) {
  TypeTree root;
  TypeTreeTransfer transfer(root, 0);
  transfer.BeginTransfer("Base", "Script", nullptr, 0);
  TransferScriptInstance(transfer, &instance, instance.GetClass(), nullptr);
  transfer.EndTransfer();
  return root;
}

// "name:type" of each child.
Strings Children(const TypeTree& node) {
  Strings children;
  for (const TypeTree& child : node.m_Children)
    children.push_back(std::string(child.m_Name.c_str()) + ":" + child.m_Type.c_str());
  return children;
}

const TypeTree& Node(const TypeTree& root, const char* path) {
  const TypeTree* node = FindTypeTreeNode(root, path);
  EXPECT_NE(nullptr, node) << path;
  static const TypeTree kMissing;
  return node != nullptr ? *node : kMissing;
}

// Bytes in the order a test expects them in the stream.
class Expected {
 public:
  template <class T>
  Expected& Add(T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    return *this;
  }
  Expected& Raw(std::initializer_list<int> bytes) {
    for (int byte : bytes)
      m_Bytes.push_back(static_cast<uint8_t>(byte));
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

 private:
  std::vector<uint8_t> m_Bytes;
};

template <class T>
zemra::Ref<zemra::Array<T>> ArrayOf(std::initializer_list<typename zemra::Array<T>::Slot> values) {
  auto array = zemra::Array<T>::New(static_cast<int32_t>(values.size()));
  int32_t i = 0;
  for (const auto& value : values)
    (*array)[i++] = value;
  return array;
}

// --- Which fields are serialized

TEST(ScriptFieldRules, OnlyFieldsTheRulesAcceptGetNodes) {
  auto rules = zemra::MakeRef<FieldRules>();
  LogCapture log;
  const TypeTree tree = DescribeFields(*rules);
  // Private without SerializeField, static, readonly, not serialized, long scalars and arrays of them, a
  // dotted name, an unsupported enum and System.Object fields have none. A List<long> is a vector of SInt64,
  // and a script may reference its own class, which is an engine object.
  EXPECT_EQ((Strings{"visible:int", "kept:int", "longs:vector", "self:PPtr<$FieldRules>", "mood:int",
                     "tiny:UInt8", "item:Item"}),
            Children(tree));
  EXPECT_EQ("SInt64", std::string(Node(tree, "longs.Array.data").m_Type.c_str()));
  // A serializable class never holds its own class.
  EXPECT_EQ((Strings{"count:int", "label:string", "target:PPtr<$Object>"}), Children(Node(tree, "item")));
  EXPECT_EQ(1u, log.Lines().size()) << log.Text();
  EXPECT_TRUE(log.Contains("Unsupported enum type 'Wide' used for field 'wideEnum' in class 'FieldRules'"));
}

TEST(ScriptFieldRules, SerializePrivateVariablesCoversOnlyTheClassThatCarriesIt) {
  auto derived = zemra::MakeRef<DerivedPrivate>();
  EXPECT_EQ(Strings{"secret:int"}, Children(DescribeFields(*derived)));
}

// Class-typed fields are accepted at depths 0 to 7; at 8 only the plain fields stay, and one message says so
// for all four lists of the class.
TEST(ScriptFieldRules, NestingStopsAtDepthEightWithOneMessage) {
  LogCapture log;
  ScriptAssetCache* cache = BuildScriptAssetCache(Cycle::StaticClass(), false, nullptr);
  bool reported = false;
  const SerializationCommandList* commands =
      SerializationCommandCache::GetOrBuild(cache, kTypeTreeCommandsKey, reported);
  ASSERT_NE(nullptr, commands);
  EXPECT_TRUE(reported);
  const std::string message =
      "Serialization depth limit exceeded at 'Pong'. There may be an object composition cycle in one or more "
      "of your serialized classes.";
  EXPECT_TRUE(log.Contains(message)) << log.Text();
  EXPECT_EQ(1u, log.Lines().size()) << log.Text();

  auto cycle = zemra::MakeRef<Cycle>();
  const TypeTree tree = DescribeFields(*cycle);
  const TypeTree* node = &tree;
  int classNodes = 0;
  while (node->m_Children.size() == 1 || node->m_Children.size() == 2) {
    const TypeTree& last = node->m_Children.back();
    if (last.m_Type != "Ping" && last.m_Type != "Pong") break;
    node = &last;
    ++classNodes;
  }
  EXPECT_EQ(8, classNodes);
  EXPECT_EQ(Strings{"depth:int"}, Children(*node)) << "the class at depth 8 keeps its plain field";
  ScriptAssetCache::Release(cache);
}

// --- Golden bytes

TEST(ScriptFieldBytes, FieldsWriteTheEnginesLayout) {
  auto golden = zemra::MakeRef<Golden>();
  golden->bytes = ArrayOf<uint8_t>({1, 2, 3, 4, 5});
  golden->single = 7;
  golden->precise = 2.5;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column)
      golden->matrix.set_Item(row, column, static_cast<float>(row * 4 + column));
  }
  golden->flag = true;
  golden->word = Managed("\xc3\xa9");  // one character, two UTF-8 bytes

  Expected expected;
  expected.Add<int32_t>(5).Raw({1, 2, 3, 4, 5, 0, 0, 0});  // Byte[5]: 12 bytes
  expected.Add<int32_t>(0);                                // a null string
  expected.Raw({7, 0, 0, 0});                              // a Byte, padded
  expected.Add(2.5);                                       // a Double at offset 20: 4-aligned only
  for (int i = 0; i < 16; ++i)
    expected.Add(static_cast<float>(i));  // row by row
  expected.Raw({1, 0, 0, 0});
  expected.Add<int32_t>(2).Raw({0xc3, 0xa9, 0, 0});
  EXPECT_EQ(expected.Bytes(), WriteFields(*golden));
}

TEST(ScriptFieldBytes, StringsStopAtAnEmbeddedZeroAndReadBackNeverNull) {
  auto golden = zemra::MakeRef<Golden>();
  golden->text = zemra::String::FromUtf8("ab\0cd", 5);
  const std::vector<uint8_t> bytes = WriteFields(*golden);
  auto read = zemra::MakeRef<Golden>();
  ReadFields(bytes, *read);
  EXPECT_EQ("ab", apitest::Text(read->text));
  ASSERT_TRUE(read->word);
  EXPECT_EQ("", apitest::Text(read->word)) << "a null string reads back empty";
}

// --- Golden type trees

TEST(ScriptFieldTypeTree, NodesCarryTheEnginesTypesVersionsAndFlags) {
  struct Case {
    const char* path;
    const char* type;
    int version;
    uint32_t flags;  // all of these set
  };
  const Case cases[] = {
      {"flag", "UInt8", 1, 0x900 | kAlignAfterFlag},
      {"byteValue", "UInt8", 1, 0x800 | kAlignAfterFlag},
      {"signedByte", "SInt8", 1, 0x800 | kAlignAfterFlag},
      {"text", "string", 1, 0x800},
      {"text.Array", "Array", 1, 0x1 | kAlignAfterFlag},
      {"v3", "Vector3f", 1, 0x200800},
      {"rect", "Rectf", 2, 0x800},
      {"rotation", "Quaternionf", 1, 0x200800},
      {"matrix.e01", "float", 1, 0},
      {"bounds.m_Extent", "Vector3f", 1, 0x200000},
      {"color", "ColorRGBA", 1, 0x800},
      {"color32", "ColorRGBA", 2, 0x800},
      {"color32.rgba", "unsigned int", 1, 0},
      {"layers", "BitField", 2, 0x800},
      {"layers.m_Bits", "unsigned int", 1, 0x400001},
      {"mood", "int", 1, 0x800},
      {"tiny", "UInt8", 1, 0x800 | kAlignAfterFlag},
      {"target", "PPtr<$Object>", 1, 0x800},
      {"target.m_PathID", "int", 1, 0},
      {"stats", "Stats", 1, 0x800},
      {"stats.level", "int", 1, 0},
      {"item", "Item", 1, 0x800},
      {"item.label", "string", 1, 0},
      {"items", "Item", 1, 0x800},
      {"items.Array.data", "Generic Script", 1, 0},
      {"items.Array.data.count", "int", 1, 0},
      {"words", "vector", 1, 0x800},
      {"words.Array.data", "string", 1, 0},
      {"flags", "vector", 1, 0x900 | kAlignAfterFlag},
      {"flags.Array", "Array", 1, kAlignAfterFlag},
      {"flags.Array.data", "UInt8", 1, 0},
      {"shorts", "vector", 1, 0x800 | kAlignAfterFlag},
      {"shorts.Array.data", "SInt16", 1, 0},
      {"letters.Array.data", "UInt16", 1, 0},
      {"hugeList.Array.data", "UInt64", 1, 0},
      {"points.Array.data", "Vector3f", 1, 0x200000},
      {"targets.Array.data", "PPtr<$Object>", 1, 0},
      {"gradient", "GradientNEW", 1, 0x800},
      {"gradient.m_NumAlphaKeys", "UInt8", 1, 0},
      {"curve", "AnimationCurve", 2, 0x800},
      {"curve.m_Curve.Array.data", "Keyframe", 1, 0},
      {"gradients.Array.data", "GradientNEW", 1, 0},
  };
  auto everything = zemra::MakeRef<Everything>();
  const TypeTree tree = DescribeFields(*everything);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const TypeTree& node = Node(tree, c.path);
    EXPECT_EQ(c.type, std::string(node.m_Type.c_str()));
    EXPECT_EQ(c.version, node.m_Version);
    EXPECT_EQ(c.flags, node.m_MetaFlag & c.flags);
  }
  EXPECT_EQ(0u, Node(tree, "shorts.Array").m_MetaFlag & kAlignAfterFlag) << "only Byte and Boolean arrays";
  EXPECT_EQ(-1, tree.m_ByteSize) << "strings and arrays make the whole variable";
  EXPECT_EQ(64, Node(tree, "matrix").m_ByteSize);
  EXPECT_EQ(24, Node(tree, "bounds").m_ByteSize);
  EXPECT_EQ(8, Node(tree, "stats").m_ByteSize);
}

// The script's fields follow the behaviour's own in the behaviour's type tree.
TEST(ScriptFieldTypeTree, TheBehavioursTreeEndsWithItsScriptsFields) {
  auto gameObject = zemra::MakeRef<OrvexEngine::GameObject>(Managed("Described").Get());
  zemra::Ref<Golden> script = gameObject->AddComponent<Golden>();
  TypeTree tree;
  GenerateTypeTree(*Scripting::ScriptingWrapperToObject<::ScriptBehaviour>(script.Get()), tree, 0);
  EXPECT_EQ((Strings{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Script:PPtr<ScriptAsset>",
                     "m_Name:string", "bytes:vector", "text:string", "single:UInt8", "precise:double",
                     "matrix:Matrix4x4f", "flag:UInt8", "word:string"}),
            Children(tree));
  OrvexEngine::Object::DestroyImmediate(gameObject.Get());
}

// --- Round trips

::Gradient& NativeGradient(OrvexEngine::Gradient& gradient) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle keeps its gradient's address
  return *reinterpret_cast<::Gradient*>(gradient.GetNativeGradient());
}

class ScriptFieldRoundTrip : public testing::Test {
 protected:
  void SetUp() override { target = zemra::MakeRef<OrvexEngine::GameObject>(Managed("Target").Get()); }
  void TearDown() override { OrvexEngine::Object::DestroyImmediate(target.Get()); }

  zemra::Ref<Everything> Filled() {
    auto e = zemra::MakeRef<Everything>();
    e->flag = true;
    e->byteValue = 200;
    e->signedByte = -5;
    e->number = -123456;
    e->real = 1.5f;
    e->precise = -0.125;
    e->text = Managed("h\xc3\xa9llo");
    e->v2 = {1, 2};
    e->v3 = {3, 4, 5};
    e->v4 = {6, 7, 8, 9};
    e->rect.m_XMin = 10;
    e->rect.m_Height = 11;
    e->rotation = {0.5f, 0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 16; ++i)
      e->matrix.set_Item(i, static_cast<float>(i * 3));
    e->bounds.m_Center = {1, 2, 3};
    e->bounds.m_Extents = {4, 5, 6};
    e->color = {0.1f, 0.2f, 0.3f, 0.4f};
    e->color32.r = 9;
    e->color32.a = 255;
    e->layers.m_Mask = 0x5;
    e->mood = Mood::kAngry;
    e->tiny = Tiny::kSome;
    e->target = target;
    e->stats = {2.5f, 4};
    e->item = zemra::MakeRef<Item>();
    e->item->count = 3;
    e->item->label = Managed("sword");
    e->numbers = ArrayOf<int32_t>({7, -8, 9});
    e->words = zemra::MakeRef<zemra::List<zemra::String>>();
    e->words->Add(Managed("one"));
    e->words->Add(nullptr);
    e->items = zemra::Array<Item>::New(2);  // two null elements: written as new default items
    e->statsList = zemra::MakeRef<zemra::List<Stats>>();
    e->statsList->Add(Stats{1.0f, 1});
    e->flags = ArrayOf<bool>({true, false, true});
    e->shorts = zemra::MakeRef<zemra::List<int16_t>>();
    e->shorts->Add(-2);
    e->letters = zemra::MakeRef<zemra::List<char16_t>>();
    e->letters->Add(u'x');
    e->points = ArrayOf<OrvexEngine::Vector3>({{1, 1, 1}, {2, 2, 2}});
    e->targets = zemra::Array<OrvexEngine::Object>::New(2);
    (*e->targets)[0] = target;
    e->hugeList = zemra::MakeRef<zemra::List<uint64_t>>();
    e->hugeList->Add(0xFFFFFFFFFFFFFFFFull);
    e->gradient = OrvexEngine::Gradient::Create();
    NativeGradient(*e->gradient).SetKey(0, ColorRGBA32(1, 2, 3, 4));
    e->gradients = zemra::Array<OrvexEngine::Gradient>::New(2);
    (*e->gradients)[1] = OrvexEngine::Gradient::Create();
    NativeGradient(*(*e->gradients)[1]).SetColorTime(1, 1234);
    return e;
  }

  zemra::Ref<OrvexEngine::GameObject> target;
};

TEST_F(ScriptFieldRoundTrip, EveryKindReadsBackAsWritten) {
  const zemra::Ref<Everything> source = Filled();
  const std::vector<uint8_t> bytes = WriteFields(*source);
  ASSERT_TRUE((*source->items)[0]) << "null class elements are filled in before they are written";

  auto read = zemra::MakeRef<Everything>();
  ReadFields(bytes, *read);
  EXPECT_EQ(bytes, WriteFields(*read)) << "what was read writes the same bytes";
  EXPECT_TRUE(read->flag);
  EXPECT_EQ(-5, read->signedByte);
  EXPECT_EQ("h\xc3\xa9llo", apitest::Text(read->text));
  EXPECT_EQ(15.0f * 3, read->matrix.get_Item(15));
  EXPECT_EQ(12.0f, read->matrix.get_Item(0, 1)) << "element 4 is row 0, column 1";
  EXPECT_EQ(Mood::kAngry, read->mood);
  EXPECT_EQ(Tiny::kSome, read->tiny);
  EXPECT_EQ(target.Get(), read->target.Get()) << "the same engine object's wrapper";
  EXPECT_EQ(4, read->stats.level);
  ASSERT_TRUE(read->item);
  EXPECT_EQ("sword", apitest::Text(read->item->label));
  ASSERT_TRUE(read->words);
  ASSERT_EQ(2, read->words->GetCount());
  ASSERT_TRUE((*read->words)[1]) << "a null string element reads back empty";
  ASSERT_EQ(2, read->items->GetLength());
  EXPECT_TRUE((*read->items)[1]);
  ASSERT_EQ(2, read->targets->GetLength());
  EXPECT_EQ(target.Get(), (*read->targets)[0].Get());
  EXPECT_FALSE((*read->targets)[1]);
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, (*read->hugeList)[0]);
  ASSERT_TRUE(read->gradient);
  EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), NativeGradient(*read->gradient).GetKey(0));
  EXPECT_TRUE(read->curve) << "a null curve field reads back as a new curve";
  ASSERT_EQ(2, read->gradients->GetLength());
  ASSERT_TRUE((*read->gradients)[0]) << "a null element reads back as a default gradient";
  EXPECT_EQ(1234, NativeGradient(*(*read->gradients)[1]).GetColorTime(1));
}

// A null curve or gradient field writes a default one's values and stays null.
TEST_F(ScriptFieldRoundTrip, NullEngineStructFieldsWriteDefaultsAndStayNull) {
  auto empty = zemra::MakeRef<Everything>();
  auto defaults = zemra::MakeRef<Everything>();
  defaults->gradient = OrvexEngine::Gradient::Create();
  defaults->curve = OrvexEngine::AnimationCurve::Create();
  EXPECT_EQ(WriteFields(*defaults), WriteFields(*empty));
  EXPECT_FALSE(empty->gradient);
  EXPECT_FALSE(empty->curve);
}

// Rereading an unchanged length keeps the script's array; another length replaces it.
TEST_F(ScriptFieldRoundTrip, ArraysOfTheSameLengthAreKeptAndFilledInPlace) {
  const zemra::Ref<Everything> source = Filled();
  const std::vector<uint8_t> bytes = WriteFields(*source);
  auto read = zemra::MakeRef<Everything>();
  read->numbers = zemra::Array<int32_t>::New(3);
  zemra::ArrayBase* kept = read->numbers.Get();
  read->items = zemra::Array<Item>::New(5);
  read->words = zemra::MakeRef<zemra::List<zemra::String>>(8);
  ReadFields(bytes, *read);
  EXPECT_EQ(kept, read->numbers.Get());
  EXPECT_EQ(-8, (*read->numbers)[1]);
  EXPECT_EQ(2, read->items->GetLength());
  EXPECT_EQ(2, read->words->GetCount());
}

// --- Untrusted data

// A byte array, a string, a Byte, a Double, a matrix, a Boolean, a string: the Golden layout.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the stored counts, in stream order
std::vector<uint8_t> GoldenStream(int32_t byteCount, int32_t textLength, uint8_t flag) {
  Expected stream;
  stream.Add(byteCount).Raw({1, 2, 3, 4});
  stream.Add(textLength).Raw({'a', 'b', 'c', 'd'});
  stream.Raw({7, 0, 0, 0}).Add(2.5);
  for (int i = 0; i < 16; ++i)
    stream.Add(1.0f);
  stream.Raw({flag, 0, 0, 0});
  stream.Add<int32_t>(0);
  return stream.Bytes();
}

TEST(ScriptFieldUntrustedData, CountsBeyondTheStreamAndStoredBooleansAreBounded) {
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    int32_t byteCount;  // read back
    const char* text;
    bool flag;
  };
  const Case cases[] = {
      {"plain", GoldenStream(4, 4, 1), 4, "abcd", true},
      {"a Boolean byte of 2", GoldenStream(4, 4, 2), 4, "abcd", true},
      {"a count beyond the stream", GoldenStream(0x7fffffff, 4, 1), 0, "", false},
      {"a negative count", GoldenStream(-1, 4, 1), 0, "", false},
      {"a string beyond the stream", GoldenStream(4, 0x40000000, 1), 4, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const LogCapture quiet;
    auto read = zemra::MakeRef<Golden>();
    ReadFields(c.bytes, *read);
    ASSERT_TRUE(read->bytes) << "never null after a read";
    EXPECT_EQ(c.byteCount, read->bytes->GetLength());
    EXPECT_EQ(c.text, apitest::Text(read->text));
    uint8_t stored = 0;
    std::memcpy(&stored, &read->flag, 1);
    EXPECT_EQ(c.flag ? 1 : 0, stored) << "a managed bool holds 0 or 1";
  }
}

// Every prefix of a real stream reads without harm, and what it did not reach is zero, empty or null.
TEST_F(ScriptFieldRoundTrip, TruncatedStreamsLeaveTheRestEmpty) {
  const std::vector<uint8_t> bytes = WriteFields(*Filled());
  for (size_t length = 0; length < bytes.size(); length += 5) {
    SCOPED_TRACE(length);
    const LogCapture quiet;
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
    auto read = zemra::MakeRef<Everything>();
    ReadFields(cut, *read);
    if (length == 0) {
      EXPECT_FALSE(read->flag);
      EXPECT_EQ("", apitest::Text(read->text));
      EXPECT_FALSE(read->target);
      ASSERT_TRUE(read->numbers);
      EXPECT_EQ(0, read->numbers->GetLength());
      ASSERT_TRUE(read->item) << "nested classes are made even without data";
      EXPECT_EQ(0, read->item->count);
    }
  }
}

// --- Remapping references

class CountingRemap : public GenerateIDFunctor {
 public:
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): from, then to
  CountingRemap(int32_t from, int32_t to) : m_From(from), m_To(to) {}
  int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override {
    seen.emplace_back(instanceID, metaFlags);
    return instanceID == m_From ? m_To : instanceID;
  }
  std::vector<std::pair<int32_t, uint32_t>> seen;

 private:
  int32_t m_From;
  int32_t m_To;
};

class ScriptFieldRemap : public testing::Test {
 protected:
  void SetUp() override {
    first = zemra::MakeRef<OrvexEngine::GameObject>(Managed("First").Get());
    second = zemra::MakeRef<OrvexEngine::GameObject>(Managed("Second").Get());
    linker = zemra::MakeRef<Linker>();
    linker->target = first;
    linker->targets = zemra::Array<OrvexEngine::Object>::New(2);
    (*linker->targets)[0] = first;
    linker->item = zemra::MakeRef<Item>();
    linker->item->target = first;
  }
  void TearDown() override {
    OrvexEngine::Object::DestroyImmediate(first.Get());
    OrvexEngine::Object::DestroyImmediate(second.Get());
  }
  CountingRemap Remap(bool writeBack) {
    CountingRemap functor(first->GetInstanceID(), second->GetInstanceID());
    PPtrRemapTransfer transfer(functor, writeBack);
    TransferScriptInstance(transfer, linker.Get(), Linker::StaticClass(), nullptr);
    return functor;
  }

  zemra::Ref<OrvexEngine::GameObject> first;
  zemra::Ref<OrvexEngine::GameObject> second;
  zemra::Ref<Linker> linker;
};

// Only references and what holds them get commands: the struct of numbers and the class without references
// get none.
TEST_F(ScriptFieldRemap, TheRemapListHoldsOnlyWhatCanHoldReferences) {
  bool reported = false;
  const SerializationCommandList commands =
      BuildSerializationCommands<PPtrRemapTransfer>(Linker::StaticClass(), reported);
  Strings names;
  for (const SerializationCommand& command : commands)
    names.emplace_back(command.name);
  EXPECT_EQ((Strings{"target", "targets", "item", "target"}), names);
}

TEST_F(ScriptFieldRemap, WriteBackReplacesEveryReference) {
  const int32_t firstID = first->GetInstanceID();
  const CountingRemap functor = Remap(true);
  const std::vector<std::pair<int32_t, uint32_t>> expected = {
      {firstID, 0x800}, {firstID, 0x800}, {0, 0x800}, {firstID, 0x800}};
  EXPECT_EQ(expected, functor.seen);
  EXPECT_EQ(second.Get(), linker->target.Get());
  EXPECT_EQ(second.Get(), (*linker->targets)[0].Get());
  EXPECT_EQ(second.Get(), linker->item->target.Get());
  EXPECT_FALSE(linker->chain) << "a class without references gets no command";
}

TEST_F(ScriptFieldRemap, WithoutWriteBackTheReferencesStay) {
  linker->targets = nullptr;
  Remap(false);
  EXPECT_EQ(first.Get(), linker->target.Get());
  EXPECT_EQ(first.Get(), linker->item->target.Get());
  EXPECT_FALSE(linker->targets) << "a missing array stays missing";
  Remap(true);
  ASSERT_TRUE(linker->targets) << "write-back stores an empty array";
  EXPECT_EQ(0, linker->targets->GetLength());
}

// --- Hooks

TEST(ScriptFieldHooks, EachTransferCallsTheHooksItOwes) {
  auto receiver = zemra::MakeRef<Receiver>();
  receiver->value = 5;
  Receiver::Calls().clear();
  const std::vector<uint8_t> bytes = WriteFields(*receiver);
  EXPECT_EQ(Strings{"before 5"}, Receiver::Calls());

  Receiver::Calls().clear();
  auto read = zemra::MakeRef<Receiver>();
  ReadFields(bytes, *read);
  EXPECT_EQ(Strings{"after 5"}, Receiver::Calls()) << "after the fields were read";

  Receiver::Calls().clear();
  DescribeFields(*read);
  EXPECT_TRUE(Receiver::Calls().empty());

  for (const bool writeBack : {false, true}) {
    Receiver::Calls().clear();
    CountingRemap functor(0, 0);
    PPtrRemapTransfer transfer(functor, writeBack);
    TransferScriptInstance(transfer, read.Get(), Receiver::StaticClass(), nullptr);
    const Strings expected = writeBack ? Strings{"before 5", "after 5"} : Strings{"before 5"};
    EXPECT_EQ(expected, Receiver::Calls());
  }
}

}  // namespace
}  // namespace fieldtest
