#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/WebFiles/CompressedFileStreamMemory.h"
#include "Runtime/WebFiles/Internal/LzmaBigBuffer.h"
#include "Runtime/WebFiles/UncompressedFileStream.h"
#include "Runtime/WebFiles/WebFileBlocks.h"
#include "Tests/Runtime/WebFiles/WebFileTestHelpers.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WebFileBuilder.h"

namespace {

using webfile_test::Bytes;
using webfile_test::FeedInPieces;
using webfile_test::RandomBytes;
using webfile_test::ReadEntry;
using webfile_test::ZlibCRC;

// Records every directory record it is offered, over a body it does not keep.
class RecordingFileStream final : public FileStream {
 public:
  void AddFile(const std::string& name, uint32_t start, uint32_t end) override {
    m_Entries.push_back({name, end, nullptr, start});
  }
  void Finish() override {}
  void Abort() override {}
  void Feed(const uint8_t*, uint32_t) override {}
  int GetKind() const override { return kUncompressedMemory; }
  uint32_t GetTotalSize() const override { return 0; }
  uint32_t GetDownloadedSize() const override { return 0; }
};

// Three files, the second straddling several block boundaries.
WebFileBuilder ThreeFiles() {
  WebFileBuilder builder;
  builder.AddFile("CAB-level0", RandomBytes(1000, 1))
      .AddFile("CAB-level0.resS", RandomBytes(250000, 2))
      .AddFile("sharedassets0.assets", RandomBytes(5000, 3));
  return builder;
}

void ExpectEntriesHoldTheFiles(const std::vector<WebFileEntry>& entries, const WebFileBuilder& builder,
                               const std::string& body) {
  ASSERT_EQ(3u, entries.size());
  const char* names[] = {"CAB-level0", "CAB-level0.resS", "sharedassets0.assets"};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(names[i], entries[i].name);
    EXPECT_EQ(builder.FileOffset(i), entries[i].start);
    EXPECT_EQ(body.substr(entries[i].start, entries[i].end - entries[i].start), ReadEntry(entries[i]));
  }
}

TEST(FileStreamDirectory, ReadsCanonicalNamesAndAcceptsAnEmptyDirectory) {
  RecordingFileStream stream;
  const std::string empty = EncodeWebFileDirectory({});
  EXPECT_TRUE(stream.ReadDirectory(Bytes(empty), static_cast<uint32_t>(empty.size())));
  EXPECT_TRUE(stream.GetEntries().empty());

  const std::string directory = EncodeWebFileDirectory(
      {{"./Data/../a.res", 100, 20}, {"/abs/../../b", 120, 0}, {"C:\\win\\c.assets", 7, 3}});
  ASSERT_TRUE(stream.ReadDirectory(Bytes(directory), static_cast<uint32_t>(directory.size())));
  const std::vector<WebFileEntry> entries = stream.GetEntries();
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ("a.res", entries[0].name);
  EXPECT_EQ(100u, entries[0].start);
  EXPECT_EQ(120u, entries[0].end);
  EXPECT_EQ("b", entries[1].name);
  EXPECT_EQ("win/c.assets", entries[2].name);
  EXPECT_TRUE(stream.GetError().empty());
}

TEST(FileStreamDirectory, ATruncatedDirectoryFailsAndKeepsTheEntriesBefore) {
  const std::string directory = EncodeWebFileDirectory({{"first", 40, 1}, {"second", 41, 1}});
  const size_t firstRecordEnd = 4 + 6 + 8;
  for (size_t length = 0; length < directory.size(); ++length) {
    SCOPED_TRACE(length);
    RecordingFileStream stream;
    EXPECT_FALSE(stream.ReadDirectory(Bytes(directory), static_cast<uint32_t>(length)));
    EXPECT_EQ("Invalid Orvex Web File (Can't read Directory).", stream.GetError());
    EXPECT_EQ(length >= firstRecordEnd ? 1u : 0u, stream.GetEntries().size());
  }
}

TEST(FileStreamDirectory, RefusesRangesThatWrapPastFourGigabytes) {
  struct Case {
    uint32_t offset, size;
    bool accepted;
  };
  const Case cases[] = {{0xFFFFFF00u, 0xFFu, true}, {0xFFFFFF00u, 0x100u, false}, {1u, 0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " + " << c.size);
    RecordingFileStream stream;
    const std::string directory = EncodeWebFileDirectory({{"ok", 10, 5}, {"file", c.offset, c.size}});
    EXPECT_EQ(c.accepted, stream.ReadDirectory(Bytes(directory), static_cast<uint32_t>(directory.size())));
    EXPECT_EQ(c.accepted ? 2u : 1u, stream.GetEntries().size());
  }
}

TEST(FileStreamCRC, CoversTheFilesInDirectoryOrderOnlyWhenExpected) {
  // The directory lists the second file first: the CRC runs in directory order, not body order.
  WebFileBuilder builder;
  builder.AddFile("a", "first file").AddFile("b", "second file").SetDirectoryOrder({1, 0});
  const std::string body = builder.BuildBody();
  const uint32_t expected = ZlibCRC(
      "second file"
      "first file");

  struct Case {
    uint32_t expectedCRC;
    bool mismatch;
  };
  const Case cases[] = {{0, false}, {expected, false}, {expected ^ 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedCRC);
    UncompressedFileStream stream;
    stream.SetExpectedSize(static_cast<uint32_t>(body.size()));
    stream.SetExpectedCRC(c.expectedCRC);
    stream.Feed(Bytes(body), static_cast<uint32_t>(body.size()));
    stream.Finish();
    EXPECT_EQ(c.mismatch
                  ? FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not "
                                 "load AssetBundle",
                                 expected ^ 1, expected)
                  : std::string(),
              stream.GetError());
  }
}

TEST(WebFileBlocks, TableCoversTheBodyButBlocksAreCommittedOnlyWhenReached) {
  WebFileBlocks exact(kMemFile);
  ASSERT_TRUE(exact.AllocateTable(2 * kWebFileBlockSize));
  EXPECT_EQ(3u, exact.GetBlockCount());  // an exact multiple still gets one more block

  // A stated 4 GiB body takes its table, not 4 GiB.
  WebFileBlocks huge(kMemFile);
  ASSERT_TRUE(huge.AllocateTable(0xFFFFFFFFu));
  const std::string piece(1000, 'x');
  ASSERT_TRUE(huge.Write(101900, Bytes(piece), 1000));
  uint8_t** table = huge.GetTable();
  EXPECT_EQ(nullptr, table[2]);
  ASSERT_NE(nullptr, table[0]);
  ASSERT_NE(nullptr, table[1]);
  EXPECT_EQ('x', table[0][kWebFileBlockSize - 500]);
  EXPECT_EQ('x', table[1][499]);
}

TEST(UncompressedFileStream, StoresTheBodyAcrossBlockBoundariesInAnySplit) {
  const WebFileBuilder builder = ThreeFiles();
  const std::string body = builder.BuildBody();
  const std::vector<std::vector<size_t>> splits = {
      {body.size()}, {1, 102399, 2, 102400}, {kWebFileBlockSize}, {4097}, {70, 30000}};
  for (const std::vector<size_t>& split : splits) {
    SCOPED_TRACE(split.front());
    UncompressedFileStream stream;
    stream.SetExpectedSize(static_cast<uint32_t>(body.size()));
    stream.SetExpectedCRC(ZlibCRC(body.substr(builder.FileOffset(0))));
    EXPECT_TRUE(stream.RefreshDirectory(true));  // nothing arrived: nothing to read, no failure
    FeedInPieces(body, split, [&](const uint8_t* data, uint32_t length, bool) { stream.Feed(data, length); });
    stream.Finish();
    EXPECT_EQ("", stream.GetError());
    EXPECT_EQ(body.size(), stream.GetDownloadedSize());
    ExpectEntriesHoldTheFiles(stream.GetEntries(), builder, body);
  }
}

TEST(UncompressedFileStream, ListsOnlyFilesThatHaveArrivedAndWaitsQuietlyForTheDirectory) {
  const WebFileBuilder builder = ThreeFiles();
  const std::string body = builder.BuildBody();
  UncompressedFileStream stream;
  stream.SetExpectedSize(static_cast<uint32_t>(body.size()));

  const uint32_t partOfDirectory = builder.DirectorySize() - 10;
  stream.Feed(Bytes(body), partOfDirectory);
  EXPECT_FALSE(stream.RefreshDirectory(true));
  EXPECT_EQ("", stream.GetError());

  const uint32_t intoSecondFile = builder.FileOffset(1) + 10;
  stream.Feed(Bytes(body) + partOfDirectory, intoSecondFile - partOfDirectory);
  EXPECT_TRUE(stream.RefreshDirectory(true));
  ASSERT_EQ(1u, stream.GetEntries().size());
  EXPECT_EQ("CAB-level0", stream.GetEntries()[0].name);

  UncompressedFileStream truncated;
  truncated.SetExpectedSize(static_cast<uint32_t>(body.size()));
  truncated.Feed(Bytes(body), partOfDirectory);
  truncated.Finish();
  EXPECT_EQ("Invalid Orvex Web File (Can't read Directory).", truncated.GetError());
}

TEST(UncompressedFileStream, DropsAPieceBeyondTheExpectedSizeButCountsIt) {
  LogCapture log;
  const std::string bytes = RandomBytes(1100, 9);
  UncompressedFileStream stream;
  stream.SetExpectedSize(1000);
  stream.Feed(Bytes(bytes), 600);
  stream.Feed(Bytes(bytes) + 600, 500);
  EXPECT_TRUE(log.Contains("Processing more than expected, 1100 < 1000"));
  EXPECT_EQ(1100u, stream.GetDownloadedSize());
  EXPECT_EQ("", stream.GetError());  // the owner fails it on the length
}

// A body longer than its header says: the piece crossing the stated size is dropped, so an entry that ends
// beyond the stored bytes would be read from blocks never written or past the block table.
TEST(UncompressedFileStream, ListsOnlyEntriesWithinTheStoredBytesWhenMoreArrivesThanStated) {
  LogCapture log;
  const WebFileBuilder builder = ThreeFiles();
  const std::string body = builder.BuildBody();
  UncompressedFileStream stream;
  stream.SetExpectedSize(131005);
  FeedInPieces(body, {65536}, [&](const uint8_t* data, uint32_t length, bool) { stream.Feed(data, length); });
  EXPECT_EQ(body.size(), stream.GetDownloadedSize());
  stream.Finish();
  const std::vector<WebFileEntry> entries = stream.GetEntries();
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ("CAB-level0", entries[0].name);
  EXPECT_EQ(body.substr(entries[0].start, entries[0].end - entries[0].start), ReadEntry(entries[0]));
}

struct LzmaCase {
  LzmaEncoder encoder;
  std::vector<size_t> split;
};

TEST(CompressedFileStreamMemory, DecodesBodiesOfBothRealEncodersInAnySplit) {
  const WebFileBuilder builder = ThreeFiles();
  const std::string body = builder.BuildBody();
  const std::string liblzma = CompressLzmaAlone(body, LzmaEncoder::kLiblzma);
  const std::string xz = CompressLzmaAlone(body, LzmaEncoder::kXzProgram);
  const LzmaCase cases[] = {{LzmaEncoder::kLiblzma, {liblzma.size()}},
                            {LzmaEncoder::kLiblzma, {13, 1, 2, 100}},
                            {LzmaEncoder::kXzProgram, {20, 131072}},
                            {LzmaEncoder::kXzProgram, {13, 7}}};
  for (const LzmaCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.encoder == LzmaEncoder::kLiblzma ? "liblzma " : "xz ")
                                    << c.split[0]);
    const std::string& compressed = c.encoder == LzmaEncoder::kLiblzma ? liblzma : xz;
    CompressedFileStreamMemory stream;
    stream.SetExpectedCRC(ZlibCRC(body.substr(builder.FileOffset(0))));
    FeedInPieces(compressed, c.split, [&](const uint8_t* data, uint32_t length, bool) {
      stream.Feed(data, length);
      if (length == 13) {
        EXPECT_EQ(0u, stream.GetDownloadedSize());  // a bare header decodes nothing yet
      }
    });
    EXPECT_EQ(body.size(), stream.GetTotalSize());
    EXPECT_EQ(body.size(), stream.GetDownloadedSize());
    stream.Finish();
    EXPECT_EQ("", stream.GetError());
    ExpectEntriesHoldTheFiles(stream.GetEntries(), builder, body);
  }
}

TEST(CompressedFileStreamMemory, ReportsBadHeadersAndBadData) {
  const std::string compressed = CompressLzmaAlone(ThreeFiles().BuildBody());
  std::string badProperties = compressed;
  badProperties[0] = static_cast<char>(225);
  std::string corrupt = compressed;
  for (size_t i = 40; i < 80; ++i)
    corrupt[i] = static_cast<char>(~corrupt[i]);

  struct Case {
    std::string data;
    uint32_t firstPiece;
    std::string error;
  };
  const Case cases[] = {
      {compressed, 12, "Invalid Orvex Web File (LZMA header to short, got 12, needed 13)."},
      {compressed, 0, "Invalid Orvex Web File (LZMA header to short, got 0, needed 13)."},
      {badProperties, 13,
       "Invalid Orvex Web File (Couldn't Decode LZMA Header, Error 4, props: e1" +
           BytesToHexString(compressed.data() + 1, 4) + ")"},
      {corrupt, static_cast<uint32_t>(corrupt.size()), "Invalid Orvex Web File (Decompression Failure)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    CompressedFileStreamMemory stream;
    stream.Feed(Bytes(c.data), c.firstPiece);
    stream.Feed(Bytes(c.data) + c.firstPiece, static_cast<uint32_t>(c.data.size() - c.firstPiece));
    EXPECT_EQ(c.error, stream.GetError());
    stream.Abort();
  }
}

TEST(LzmaBigBuffer, LendsOneEightMegabyteBufferAtATime) {
  void* first = LzmaBigBufferAlloc(kLzmaBigBufferSize);
  void* second = LzmaBigBufferAlloc(kLzmaBigBufferSize);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  LzmaBigBufferFree(second);
  LzmaBigBufferFree(first);
  void* again = LzmaBigBufferAlloc(kLzmaBigBufferSize);
  EXPECT_EQ(first, again);  // kept, not freed
  void* small = LzmaBigBufferAlloc(4096);
  EXPECT_NE(first, small);
  LzmaBigBufferFree(small);
  LzmaBigBufferFree(again);
}

// The 13-byte LZMA header: the usual properties byte, the dictionary size and a 64-bit body size.
std::string LzmaHeader(uint32_t dictionary, uint32_t totalSize) {
  std::string header(13, '\0');
  header[0] = static_cast<char>(0x5d);
  for (int i = 0; i < 4; ++i) {
    header[1 + i] = static_cast<char>(dictionary >> (8 * i));
    header[5 + i] = static_cast<char>(totalSize >> (8 * i));
  }
  return header;
}

// The header's dictionary size comes from the download: a decoder gets at most the stated body (at least
// 4 KiB), and a dictionary still too large to allocate is refused before anything is reserved.
TEST(CompressedFileStreamMemory, BoundsTheDictionaryByTheStatedBody) {
  // Lent and given back, so that the kept buffer exists and is free.
  void* kept = LzmaBigBufferAlloc(kLzmaBigBufferSize);
  ASSERT_NE(nullptr, kept);
  LzmaBigBufferFree(kept);

  struct Case {
    uint32_t dictionary, totalSize;
    bool takesKeptBuffer;
    const char* error;
  };
  const Case cases[] = {
      {kLzmaBigBufferSize, kLzmaBigBufferSize, true, ""},
      {kLzmaBigBufferSize, 200u << 20, true, ""},
      {kLzmaBigBufferSize, 1000, false, ""},
      {UINT32_MAX, 1000, false, ""},
      {UINT32_MAX, UINT32_MAX, false,
       "Invalid Orvex Web File (Couldn't Decode LZMA Header, Error 2, props: 5dffffffff)"},
      {100u << 20, 100u << 20, false,
       "Invalid Orvex Web File (Couldn't Decode LZMA Header, Error 2, props: 5d00004006)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dictionary << " " << c.totalSize);
    CompressedFileStreamMemory stream;
    const std::string header = LzmaHeader(c.dictionary, c.totalSize);
    stream.Feed(Bytes(header), static_cast<uint32_t>(header.size()));
    EXPECT_EQ(c.error, stream.GetError());
    void* big = LzmaBigBufferAlloc(kLzmaBigBufferSize);
    EXPECT_EQ(c.takesKeptBuffer, big != kept);
    LzmaBigBufferFree(big);
    stream.Abort();
  }

  // A real body whose header claims a 4 GiB dictionary still decodes.
  const WebFileBuilder builder = ThreeFiles();
  const std::string body = builder.BuildBody();
  std::string compressed = CompressLzmaAlone(body);
  compressed.replace(1, 4, 4, '\xff');
  CompressedFileStreamMemory stream;
  stream.Feed(Bytes(compressed), static_cast<uint32_t>(compressed.size()));
  stream.Finish();
  EXPECT_EQ("", stream.GetError());
  ExpectEntriesHoldTheFiles(stream.GetEntries(), builder, body);
}

TEST(CompressedFileStreamMemory, TwoStreamsWithEightMegabyteDictionariesDecodeAtOnce) {
  const WebFileBuilder builder = ThreeFiles();
  const std::string body = builder.BuildBody();
  const std::string compressed = CompressLzmaAlone(body, LzmaEncoder::kLiblzma, 6);
  ASSERT_EQ(kLzmaBigBufferSize, uint32_t(uint8_t(compressed[1])) | uint32_t(uint8_t(compressed[2])) << 8 |
                                    uint32_t(uint8_t(compressed[3])) << 16 |
                                    uint32_t(uint8_t(compressed[4])) << 24);
  std::vector<std::string> errors(2);
  std::vector<std::thread> threads;
  threads.reserve(errors.size());
  for (std::string& error : errors) {
    threads.emplace_back([&] {
      CompressedFileStreamMemory stream;
      FeedInPieces(compressed, {65536},
                   [&](const uint8_t* data, uint32_t length, bool) { stream.Feed(data, length); });
      stream.Finish();
      error = stream.GetError();
      if (error.empty() && stream.GetEntries().size() != 3) error = "entries missing";
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ("", errors[0]);
  EXPECT_EQ("", errors[1]);
}

}  // namespace
