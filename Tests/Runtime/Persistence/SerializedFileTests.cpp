#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Persistence/SerializedFile.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/ClassList.h"
#include "Tests/Runtime/Persistence/PersistenceTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

constexpr const char* kCorrupted = "Failed to read file 'none' because it is corrupted.";

// Reads one object of an open file into a fresh object; the caller destroys it.
Object* ReadFresh(SerializedFile& file, int32_t pathID, int32_t instanceID, bool* layoutMatches = nullptr) {
  Object* object = nullptr;
  file.ReadObject(pathID, instanceID, kCreateObjectDefault, true, layoutMatches, object);
  return object;
}

struct OpenedFile {
  explicit OpenedFile(const std::vector<uint8_t>& bytes, uint32_t options = 0, uint32_t readOffset = 0)
      : memory(bytes), opened(OpenInMemory(file, memory, options, readOffset)) {}
  MemoryFile memory;
  SerializedFile file;
  bool opened;
};

TEST(SerializedFile, HeaderOfTheVersion9Example) {
  TestObjectHandle source = NewTestObject(7, std::string(24, 'n'));
  SerializedFileBuilder builder;
  ASSERT_EQ(40u, builder.WritePayload(*source).size());
  builder.AddObject(1, *source).storedStart = 16;
  builder.SetDataOffset(128).PadMetadataTo(100).PadFileTo(1000);
  const std::vector<uint8_t> bytes = builder.Build();

  ASSERT_EQ(1000u, bytes.size());
  const std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 20);
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0x64, 0, 0, 3, 0xE8, 0, 0, 0, 9, 0, 0, 0, 0x80, 0, 0, 0, 0}),
            header);

  OpenedFile opened(bytes);
  ASSERT_TRUE(opened.opened);
  ASSERT_EQ(1u, opened.file.GetObjects().size());
  EXPECT_EQ(144, opened.file.GetObjects()[0].byteStart);
  EXPECT_EQ(40, opened.file.GetObjects()[0].byteSize);
  EXPECT_EQ(builder.WritePayload(*source), std::vector<uint8_t>(bytes.begin() + 144, bytes.begin() + 184));
  bool matches = true;
  auto* read = static_cast<PersistenceTestObject*>(ReadFresh(opened.file, 1, 5000, &matches));
  ASSERT_NE(nullptr, read);
  EXPECT_TRUE(matches);
  EXPECT_EQ(7, read->m_Value);
  EXPECT_EQ(std::string(24, 'n'), read->m_Name);
  EXPECT_TRUE(read->IsPersistent());
  DestroyObjectForTest(read);
}

// Every version lays out the metadata differently; each one lists its objects and externals.
TEST(SerializedFile, EveryFormatVersionOpensAndReads) {
  for (uint32_t version = 2; version <= 9; ++version) {
    SCOPED_TRACE(version);
    TestObjectHandle first = NewTestObject(11, "first");
    TestObjectHandle second = NewTestObject(22, "second");
    first->m_Reference = second.get();
    SerializedFileBuilder builder;
    builder.SetFormatVersion(version);
    builder.AddObject(3, *first);
    builder.AddObject(9, *second);
    SerializedFileBuilder::External external;
    external.pathName = "library/orvex default resources";
    external.guid.data[2] = 0xABCD;
    external.type = 3;
    external.discarded = "ignored";
    builder.AddExternal(external);

    // Files older than version 7 carry no engine version: only built-in resource files skip that check.
    const uint32_t options = version < 7 ? uint32_t(kBuiltinResourcesFile) : 0u;
    LogCapture log;
    OpenedFile opened(builder.Build(), options);
    ASSERT_TRUE(opened.opened) << log.Text();
    EXPECT_TRUE(log.Empty()) << log.Text();
    ASSERT_EQ(2u, opened.file.GetObjects().size());
    EXPECT_EQ(9, opened.file.GetHighestID());
    ASSERT_EQ(1u, opened.file.GetExternals().size());
    EXPECT_EQ("library/orvex default resources", opened.file.GetExternals()[0].pathName);
    EXPECT_EQ(version >= 5 ? 0xABCDu : 0u, opened.file.GetExternals()[0].guid.data[2]);
    EXPECT_EQ(version >= 5 ? 3 : 0, opened.file.GetExternals()[0].type);
    EXPECT_EQ(version >= 8 ? 9 : -2, opened.file.GetTargetPlatform());

    auto* read = static_cast<PersistenceTestObject*>(ReadFresh(opened.file, 3, 5002));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(11, read->m_Value);
    EXPECT_EQ("first", read->m_Name);
    EXPECT_NE(0, read->m_Reference.GetInstanceID());  // (0, 9) went through the persistent manager
    EXPECT_EQ(version < 7 ? 0xF : 0, read->GetHideFlags());
    DestroyObjectForTest(read);
  }
}

TEST(SerializedFile, OldVersionsWithObjectsNeedTheBuiltinOption) {
  SerializedFileBuilder builder;
  builder.SetFormatVersion(6).AddObject(1, ClassID::Mesh, {});
  LogCapture log;
  OpenedFile opened(builder.Build());
  EXPECT_FALSE(opened.opened);
  EXPECT_TRUE(log.Contains(
      "Invalid serialized file version. File: \"none\". Expected version: 4.6.8p1. Actual version: ."));
  EXPECT_TRUE(log.Contains(kCorrupted));
}

// The header checks fail without a message.
TEST(SerializedFile, HeaderChecksFailSilently) {
  using Overrides = SerializedFileBuilder::HeaderOverrides;
  struct Case {
    const char* name;
    uint32_t version;
    Overrides overrides;
  };
  const Case cases[] = {
      {"version 1", 9, Overrides{{}, {}, 1u, {}, {}}},
      {"version 10", 9, Overrides{{}, {}, 10u, {}, {}}},
      {"metadata size all ones", 9, Overrides{0xFFFFFFFFu, {}, {}, {}, {}}},
      {"data offset beyond the file", 9, Overrides{{}, {}, {}, 4000u, {}}},
      {"metadata beyond the file", 9, Overrides{3000u, {}, {}, {}, {}}},
      {"file size below the header", 9, Overrides{0u, 10u, {}, {}, {}}},
      {"endianness 2", 9, Overrides{{}, {}, {}, {}, uint8_t(2)}},
      {"old metadata size 0", 8, Overrides{0u, {}, {}, {}, {}}},
      {"old metadata larger than the file", 8, Overrides{2000u, {}, {}, {}, {}}},
      {"old endianness 2", 8, Overrides{{}, {}, {}, {}, uint8_t(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerializedFileBuilder builder;
    builder.SetFormatVersion(c.version)
        .SetHeaderOverrides(c.overrides)
        .AddObject(1, ClassID::Mesh, {1, 2, 3, 4});
    LogCapture log;
    OpenedFile opened(builder.Build());
    EXPECT_FALSE(opened.opened);
    EXPECT_TRUE(log.Empty()) << log.Text();
  }
  LogCapture log;
  OpenedFile tooShort(std::vector<uint8_t>(19, 0));
  EXPECT_FALSE(tooShort.opened);
  EXPECT_TRUE(log.Empty());
}

TEST(SerializedFile, Version9WithEmptyMetadataFailsInTheParser) {
  SerializedFileBuilder builder;
  builder.SetHeaderOverrides({0u, {}, {}, {}, {}});
  LogCapture log;
  OpenedFile opened(builder.Build());
  EXPECT_FALSE(opened.opened);
  EXPECT_TRUE(log.Contains(kCorrupted));
}

TEST(SerializedFile, OldVersionObjectsEndWhereTheMetadataBegins) {
  SerializedFileBuilder exact;
  exact.SetFormatVersion(8).AddObject(1, ClassID::Mesh, std::vector<uint8_t>(12, 0));
  const std::vector<uint8_t> bytes = exact.Build();
  EXPECT_EQ(0, bytes[20 + 12]);  // the metadata's byte-order byte follows the object
  OpenedFile opened(bytes);
  ASSERT_TRUE(opened.opened);
  EXPECT_EQ(20, opened.file.GetObjects()[0].byteStart);

  SerializedFileBuilder oneMore;
  oneMore.SetFormatVersion(8).AddObject(1, ClassID::Mesh, std::vector<uint8_t>(12, 0)).storedSize = 13;
  LogCapture log;
  OpenedFile corrupt(oneMore.Build());
  EXPECT_FALSE(corrupt.opened);
  EXPECT_TRUE(log.Contains(kCorrupted));
}

TEST(SerializedFile, EngineVersionCheck) {
  struct Case {
    const char* version;
    bool accepted;
  };
  const Case cases[] = {{"4.6.8p1", true}, {"4.6.8p2", false},    {"4.6.8p", false}, {"old\n1", true},
                        {"\n1", true},     {"4.6.8p1\n2", false}, {"x\n1\n", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SerializedFileBuilder builder;
    builder.SetEngineVersion(c.version).AddObject(1, ClassID::Mesh, {});
    LogCapture log;
    OpenedFile opened(builder.Build());
    EXPECT_EQ(c.accepted, opened.opened);
    const std::string message = std::string(
                                    "Invalid serialized file version. File: \"none\". Expected version: "
                                    "4.6.8p1. Actual version: ") +
                                c.version + ".";
    EXPECT_EQ(!c.accepted, log.Contains(message)) << log.Text();
  }
  SerializedFileBuilder empty;
  empty.SetEngineVersion("9.9.9");
  OpenedFile opened(empty.Build());
  EXPECT_TRUE(opened.opened);  // no objects, no check
  SerializedFileBuilder builtin;
  builtin.SetEngineVersion("9.9.9").AddObject(1, ClassID::Mesh, {});
  OpenedFile builtinOpened(builtin.Build(), kBuiltinResourcesFile);
  EXPECT_TRUE(builtinOpened.opened);
}

TEST(SerializedFile, TargetPlatform) {
  SerializedFileBuilder ours;
  ours.SetTargetPlatform(9);
  EXPECT_TRUE(OpenedFile(ours.Build()).opened);

  SerializedFileBuilder other;
  other.SetTargetPlatform(13);
  LogCapture log;
  EXPECT_FALSE(OpenedFile(other.Build()).opened);
  EXPECT_TRUE(
      log.Contains("The file can not be loaded because it was created for another build target that is not "
                   "compatible with "
                   "this platform.\nPlease make sure to build asset bundles using the build target platform "
                   "that it is used "
                   "by.\nFile's Build target is: 13\n"));
}

TEST(SerializedFile, TypeTreesAreReportedAndSkipTheVersionCheck) {
  SerializedFileBuilder builder;
  builder.SetTypeTreeCount(1).SetEngineVersion("other").AddObject(1, ClassID::Mesh, {});
  LogCapture log;
  OpenedFile opened(builder.Build());
  EXPECT_TRUE(opened.opened);
  EXPECT_TRUE(log.Contains(
      "Serialized file contains typetrees but the target can't use them. Will ignore typetrees."));
}

TEST(SerializedFile, EntryFieldsAsStored) {
  SerializedFileBuilder builder;
  builder.SetLongPathIDs(true);
  builder.AddObject((int64_t(1) << 32) + 5, 1012, {});
  builder.AddObject(6, ClassID::Mesh, {}).typeID = 1012;
  OpenedFile opened(builder.Build());
  ASSERT_TRUE(opened.opened);
  const std::vector<ObjectInfo>& objects = opened.file.GetObjects();
  ASSERT_EQ(2u, objects.size());
  EXPECT_EQ(5, objects[0].pathID);
  EXPECT_EQ(1011, objects[0].classID);
  EXPECT_EQ(1011, objects[0].typeID);
  EXPECT_EQ(1011, opened.file.GetClassIDForObject(5));
  EXPECT_EQ(1011, objects[1].typeID);
  EXPECT_EQ(-1, opened.file.GetClassIDForObject(7));

  SerializedFileBuilder bigEndian;
  bigEndian.SetLongPathIDs(true).SetBigEndian(true).AddObject((int64_t(1) << 32) + 5, ClassID::Mesh, {});
  OpenedFile swapped(bigEndian.Build());
  ASSERT_TRUE(swapped.opened);
  EXPECT_EQ(5, swapped.file.GetObjects()[0].pathID);
}

TEST(SerializedFile, DestroyObject) {
  SerializedFileBuilder builder;
  builder.AddObject(2, ClassID::Mesh, {});
  OpenedFile opened(builder.Build());
  ASSERT_TRUE(opened.opened);
  SerializedFile& file = opened.file;
  EXPECT_FALSE(file.HasDestroyedChanged());
  EXPECT_TRUE(file.IsAvailable(2));
  EXPECT_TRUE(file.DestroyObject(2));
  EXPECT_FALSE(file.IsAvailable(2));
  EXPECT_FALSE(file.DestroyObject(50));
  EXPECT_FALSE(file.DestroyObject(1));
  EXPECT_TRUE(file.HasDestroyedChanged());
  EXPECT_FALSE(file.IsAvailable(50));
  EXPECT_EQ(50, file.GetHighestID());
  ASSERT_EQ(3u, file.GetObjects().size());
  EXPECT_EQ(1, file.GetObjects()[0].pathID);
  EXPECT_EQ(2, file.GetObjects()[1].pathID);
  EXPECT_EQ(nullptr, ReadFresh(file, 2, 5004));
}

TEST(SerializedFile, GetAllFileIDsListsWhatCanBeProduced) {
  SerializedFileBuilder builder;
  builder.AddObject(1, ClassID::Mesh, {});
  builder.AddObject(2, ClassID::GameManager, {});  // abstract
  builder.AddObject(3, 7, {});                     // no such class
  builder.AddObject(4, ClassID::Mesh, {}).destroyed = 1;
  builder.AddObject(5, PersistenceTestObject::kClassID, {});
  OpenedFile opened(builder.Build());
  ASSERT_TRUE(opened.opened);
  std::vector<int32_t> ids{99};
  opened.file.GetAllFileIDs(ids);
  EXPECT_EQ((std::vector<int32_t>{99, 1, 5}), ids);

  LogCapture log;
  EXPECT_EQ(nullptr, ReadFresh(opened.file, 3, 5006));
  EXPECT_TRUE(log.Contains("Could not produce class with ID 7"));
  EXPECT_EQ(nullptr, ReadFresh(opened.file, 4, 5008));  // destroyed: nothing happens
  EXPECT_EQ(nullptr, ReadFresh(opened.file, 44, 5010));
}

TEST(SerializedFile, BigEndianFilesListButDoNotReadObjects) {
  TestObjectHandle source = NewTestObject(31, "swapped");
  SerializedFileBuilder builder;
  builder.SetBigEndian(true).AddObject(12, *source);
  builder.AddExternal({"other.assets", {}, 0, ""});
  OpenedFile opened(builder.Build());
  ASSERT_TRUE(opened.opened);
  EXPECT_TRUE(opened.file.IsByteSwapped());
  EXPECT_EQ(12, opened.file.GetHighestID());
  EXPECT_EQ("other.assets", opened.file.GetExternals()[0].pathName);
  auto* read = static_cast<PersistenceTestObject*>(ReadFresh(opened.file, 12, 5012));
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(0, read->m_Value);
  EXPECT_TRUE(read->m_Name.empty());
  DestroyObjectForTest(read);
}

// An object whose read size differs from its stored size is kept, with what was read.
TEST(SerializedFile, LayoutMismatchKeepsTheObject) {
  TestObjectHandle source = NewTestObject(5, "abc");
  SerializedFileBuilder builder;
  std::vector<uint8_t> payload = builder.WritePayload(*source);
  payload.resize(payload.size() + 4);
  builder.AddObject(1, PersistenceTestObject::kClassID, payload);
  builder.AddObject(2, ClassID::ScriptBehaviour, std::vector<uint8_t>(200, 0));
  OpenedFile opened(builder.Build());
  ASSERT_TRUE(opened.opened);

  LogCapture log;
  bool matches = true;
  auto* read = static_cast<PersistenceTestObject*>(ReadFresh(opened.file, 1, 5014, &matches));
  ASSERT_NE(nullptr, read);
  EXPECT_FALSE(matches);
  EXPECT_EQ(5, read->m_Value);
  EXPECT_EQ("abc", read->m_Name);
  EXPECT_TRUE(
      log.Contains("Mismatched serialization in the builtin class 'PersistenceTestObject'. (Read 20 bytes "
                   "but expected 24 bytes)"));
  DestroyObjectForTest(read);

  Object* script = ReadFresh(opened.file, 2, 5016);
  // What a script behaviour reads depends on its fields; the stored 200 bytes are more than any reads.
  EXPECT_TRUE(log.Contains("A script behaviour has a different serialization layout when loading. (Read "));
  EXPECT_TRUE(
      log.Contains(" bytes but expected 200 bytes)\nDid you #ifdef ORVEX_EDITOR a section of your "
                   "serialized properties in any of your scripts?"));
  DestroyObjectForTest(script);
}

// What an object reads is bounded by its own bytes, even when its counts claim more.
TEST(SerializedFile, OverlongObjectReadsStopAtTheObject) {
  SerializedFileBuilder builder;
  // Value 1, then a name of 1000 characters of which only 4 bytes are stored; the next object follows.
  builder.AddObject(1, PersistenceTestObject::kClassID, {1, 0, 0, 0, 0xE8, 3, 0, 0, 'a', 'b', 'c', 'd'});
  builder.AddObject(2, ClassID::Mesh, std::vector<uint8_t>(2000, 'z'));
  OpenedFile opened(builder.Build());
  ASSERT_TRUE(opened.opened);
  LogCapture log;
  auto* read = static_cast<PersistenceTestObject*>(ReadFresh(opened.file, 1, 5018));
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(1, read->m_Value);
  EXPECT_TRUE(read->m_Name.empty());
  EXPECT_TRUE(log.Contains("is corrupted"));
  DestroyObjectForTest(read);
}

TEST(SerializedFile, CorruptTablesFailTheParse) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  auto withEntry = [](int32_t start, int32_t size) {
    SerializedFileBuilder builder;
    auto& entry = builder.AddObject(1, ClassID::Mesh, {1, 2, 3, 4});
    entry.storedStart = start;
    entry.storedSize = size;
    return builder.Build();
  };
  auto withCount = [](size_t countOffset, int32_t count) {
    SerializedFileBuilder builder;
    std::vector<uint8_t> bytes = builder.Build();
    memcpy(&bytes[countOffset], &count, 4);
    return bytes;
  };
  // The metadata of an empty version 9 file: "4.6.8p1\0", platform, tree count, long IDs, object count at
  // 20 + 8 + 12, external count after it.
  const size_t objectCountOffset = 20 + 8 + 12;
  const Case cases[] = {
      {"negative start", withEntry(-1000, 4)},
      {"negative size", withEntry(0, -1)},
      {"past the end", withEntry(0, 100000)},
      {"start and size wrap", withEntry(0x7FFFFFF0, 0x7FFFFFF0)},
      {"object count beyond the metadata", withCount(objectCountOffset, 0x10000000)},
      {"negative object count", withCount(objectCountOffset, -1)},
      {"external count beyond the metadata", withCount(objectCountOffset + 4, 0x7FFFFFFF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    OpenedFile opened(c.bytes);
    EXPECT_FALSE(opened.opened);
    EXPECT_TRUE(log.Contains(kCorrupted)) << log.Text();
  }

  // A string without its NUL inside the metadata.
  SerializedFileBuilder builder;
  std::vector<uint8_t> bytes = builder.Build();
  bytes.resize(20 + 7);
  bytes[3] = 7;
  bytes[7] = static_cast<uint8_t>(bytes.size());
  bytes[15] = 27;
  LogCapture log;
  EXPECT_FALSE(OpenedFile(bytes).opened);
  EXPECT_TRUE(log.Contains(kCorrupted));
}

TEST(SerializedFile, OverlappingObjectsAreAccepted) {
  SerializedFileBuilder builder;
  builder.AddObject(1, ClassID::Mesh, {}).storedStart = 0;
  builder.AddObject(2, PersistenceTestObject::kClassID, {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  builder.AddObject(3, PersistenceTestObject::kClassID, {}).storedStart = 0;
  builder.AddObject(3, PersistenceTestObject::kClassID, {});
  SerializedFileBuilder overlapping;
  auto& first = overlapping.AddObject(1, PersistenceTestObject::kClassID,
                                      {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  first.storedStart = 0;
  auto& second = overlapping.AddObject(2, PersistenceTestObject::kClassID, {});
  second.storedStart = 0;
  second.storedSize = 16;
  OpenedFile opened(overlapping.Build());
  ASSERT_TRUE(opened.opened);
  auto* a = static_cast<PersistenceTestObject*>(ReadFresh(opened.file, 1, 5020));
  auto* b = static_cast<PersistenceTestObject*>(ReadFresh(opened.file, 2, 5022));
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(9, a->m_Value);
  EXPECT_EQ(9, b->m_Value);
  DestroyObjectForTest(a);
  DestroyObjectForTest(b);
}

TEST(SerializedFile, TablesWrittenOutOfOrderAreSearchable) {
  SerializedFileBuilder builder;
  builder.AddObject(30, ClassID::Mesh, {});
  builder.AddObject(10, ClassID::Mesh, {});
  builder.AddObject(20, ClassID::Mesh, {});
  OpenedFile opened(builder.Build());
  ASSERT_TRUE(opened.opened);
  EXPECT_TRUE(opened.file.IsAvailable(10));
  EXPECT_TRUE(opened.file.IsAvailable(20));
  EXPECT_TRUE(opened.file.IsAvailable(30));
  EXPECT_EQ(30, opened.file.GetHighestID());
}

TEST(SerializedFile, ReadsAtAReadOffset) {
  TestObjectHandle source = NewTestObject(77, "embedded");
  for (uint32_t version : {8u, 9u}) {
    SCOPED_TRACE(version);
    SerializedFileBuilder builder;
    builder.SetFormatVersion(version).AddObject(4, *source);
    std::vector<uint8_t> bytes(336, 0xEE);
    const std::vector<uint8_t> file = builder.Build();
    bytes.insert(bytes.end(), file.begin(), file.end());
    OpenedFile opened(bytes, 0, 336);
    ASSERT_TRUE(opened.opened);
    auto* read = static_cast<PersistenceTestObject*>(ReadFresh(opened.file, 4, 5024));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(77, read->m_Value);
    EXPECT_EQ("embedded", read->m_Name);
    DestroyObjectForTest(read);
  }
  OpenedFile beyond(std::vector<uint8_t>(100, 0), 0, 90);
  EXPECT_FALSE(beyond.opened);
}

TEST(SerializedFile, OpensFromDiskAndReportsItsPath) {
  TempFolder folder;
  SerializedFileBuilder builder;
  builder.SetEngineVersion("bad").AddObject(1, ClassID::Mesh, {});
  const std::string path = folder.WriteFile("bad.assets", builder.Build());
  SerializedFile file;
  LogCapture log;
  EXPECT_FALSE(file.InitializeRead(path, ResourceImageGroup(), 7168, 2, 0));
  EXPECT_TRUE(log.Contains("Failed to read file '" + path + "' because it is corrupted."));
  EXPECT_EQ(kSerializedFileRead, file.GetOptions());
}

// A file cut short on the disk (a full disk, an interrupted copy) is refused, and the user learns why.
TEST(SerializedFile, ATruncatedFileIsReportedAndRefused) {
  TempFolder folder;
  for (uint32_t version : {8u, 9u}) {
    SCOPED_TRACE(version);
    SerializedFileBuilder builder;
    builder.SetFormatVersion(version).AddObject(1, ClassID::Mesh, {1, 2, 3, 4});
    std::vector<uint8_t> bytes = builder.Build();
    bytes.resize(bytes.size() - 3);
    const std::string path = folder.WriteFile("cut.assets", bytes);
    SerializedFile file;
    LogCapture log;
    EXPECT_FALSE(file.InitializeRead(path, ResourceImageGroup(), 7168, 2, 0));
    EXPECT_TRUE(log.Contains("Failed to read file '" + path + "' because it is truncated.")) << log.Text();
  }
}

}  // namespace
