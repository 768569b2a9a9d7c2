#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/ApplicationFolders.h"
#include "Runtime/Misc/CachedFolderInfo.h"
#include "Runtime/WebFiles/DownloadStream.h"
#include "Runtime/WebFiles/FileStream.h"
#include "Tests/Runtime/WebFiles/WebFileTestHelpers.h"
#include "Tests/Support/WebFileBuilder.h"

namespace {

using webfile_test::Bytes;
using webfile_test::FeedInPieces;
using webfile_test::RandomBytes;
using webfile_test::ReadEntry;
using webfile_test::ReadWholeFile;
using webfile_test::ZlibCRC;

using webfile_test::WaitUntil;

constexpr char kDownloadURL[] = "http://cdn.example.com/bundles/level.bundle";

// Holds a stream as the web request does: made under "File", retained at once, released at the end.
class StreamHolder {
 public:
  explicit StreamHolder(const char* cacheURL = nullptr, int cacheVersion = 0, uint32_t expectedCRC = 0)
      : m_Stream(ORVEX_NEW(DownloadStream, kMemFile, cacheURL, cacheVersion, expectedCRC)) {
    m_Stream->Retain();
  }
  ~StreamHolder() { Release(); }
  StreamHolder(const StreamHolder&) = delete;
  StreamHolder& operator=(const StreamHolder&) = delete;

  DownloadStream& operator*() const { return *m_Stream; }
  DownloadStream* operator->() const { return m_Stream; }
  void Release() {
    if (m_Stream != nullptr) m_Stream->Release();
    m_Stream = nullptr;
  }

 private:
  DownloadStream* m_Stream;
};

// Three files over several chunks, one level ending after each.
WebFileBuilder LevelledFiles() {
  WebFileBuilder builder;
  builder.AddFile("level0", RandomBytes(5000, 1))
      .AddFile("level0.resS", RandomBytes(300000, 2))
      .AddFile("level1", RandomBytes(150000, 3));
  builder.SetLevels({builder.FileOffset(1), builder.FileOffset(2), builder.FileOffset(3)}, 2);
  return builder;
}

void FeedAll(DownloadStream& stream, const std::string& file, const std::vector<size_t>& split) {
  FeedInPieces(file, split,
               [&](const uint8_t* data, uint32_t length, bool last) { stream.Feed(data, length, last); });
}

// Runs frame updates, as the player loop does, until the stream is done.
bool UpdateUntilDone(DownloadStream& stream) {
  return WaitUntil([&] {
    UpdateDownloadStreams();
    return stream.IsDone();
  });
}

void ExpectFilesOf(const WebFileBuilder& builder, DownloadStream& stream) {
  const std::string body = builder.BuildBody();
  const std::vector<WebFileEntry> entries = stream.GetFileStream()->GetEntries();
  ASSERT_EQ(3u, entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(body.substr(entries[i].start, entries[i].end - entries[i].start), ReadEntry(entries[i]));
}

struct DownloadCase {
  bool compressed;
  LzmaEncoder encoder;
  std::vector<size_t> split;
};

TEST(DownloadStream, DecodesDownloadsArrivingInAwkwardPieces) {
  const WebFileBuilder builder = LevelledFiles();
  const DownloadCase cases[] = {
      {false, LzmaEncoder::kLiblzma, {1 << 30}},
      {false, LzmaEncoder::kLiblzma, {1, 131071, 131073, 7}},
      {true, LzmaEncoder::kLiblzma, {131072}},
      {true, LzmaEncoder::kXzProgram, {500, 131072 - 500, 1, 9999}},
      {true, LzmaEncoder::kXzProgram, {1 << 30}},
  };
  for (const DownloadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "compressed " << c.compressed << " first piece " << c.split[0]);
    WebFileBuilder fileBuilder = builder;
    const std::string file = fileBuilder.SetEncoder(c.encoder, 6).Build(c.compressed);
    const std::string body = builder.BuildBody();
    StreamHolder stream(nullptr, 0, ZlibCRC(body.substr(builder.FileOffset(0))));
    FeedAll(*stream, file, c.split);
    ASSERT_TRUE(UpdateUntilDone(*stream));
    ASSERT_EQ("", stream->GetError());
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_EQ(3, stream->GetLevelsComplete());
    EXPECT_EQ(file.size() - stream->GetHeader().headerSize, stream->GetBytesProcessed());
    EXPECT_EQ(c.compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory,
              stream->GetFileStream()->GetKind());
    ExpectFilesOf(builder, *stream);
  }
}

TEST(DownloadStream, FailsWhenTheFirstChunkDoesNotHoldTheHeaders) {
  struct Case {
    bool compressed;
    uint32_t headerSize;
    std::string error;
  };
  const Case cases[] = {
      {true, 200 * 1024, "Invalid Orvex Web File (Can't parse header)."},
      {false, 200 * 1024, "Invalid Orvex Web File (Can't parse header)."},
      // The web header fits, but only 5 bytes of the LZMA header come with the first piece of the body.
      {true, DownloadStream::kChunkSize - 5,
       "Invalid Orvex Web File (LZMA header to short, got 5, needed 13)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    WebFileBuilder builder = LevelledFiles();
    const uint32_t fields = builder.MakeHeader(c.compressed, 0).headerSize;
    const std::string file = builder.SetHeaderPadding(c.headerSize - fields).Build(c.compressed);
    StreamHolder stream;
    FeedAll(*stream, file, {65536});
    ASSERT_TRUE(UpdateUntilDone(*stream));
    EXPECT_TRUE(stream->IsFailed());
    EXPECT_EQ(c.error, stream->GetError());
  }
}

TEST(DownloadStream, ADownloadOfExactlyOneChunkEndsOnItsNextLookAtTheQueue) {
  WebFileBuilder builder;
  builder.AddFile("only", "");
  const uint32_t overhead = builder.MakeHeader(false, 0).headerSize + builder.DirectorySize();
  WebFileBuilder exact;
  exact.AddFile("only", RandomBytes(DownloadStream::kChunkSize - overhead, 4));
  const std::string file = exact.Build(false);
  ASSERT_EQ(DownloadStream::kChunkSize, file.size());

  StreamHolder stream;
  stream->Feed(Bytes(file), static_cast<uint32_t>(file.size()), false);
  // A full chunk is taken while the download still runs.
  ASSERT_TRUE(WaitUntil([&] {
    return stream->IsHeaderParsed() &&
           stream->GetBytesProcessed() == file.size() - stream->GetHeader().headerSize;
  }));
  EXPECT_FALSE(stream->IsFinished());
  stream->Feed(nullptr, 0, true);
  ASSERT_TRUE(WaitUntil([&] { return stream->IsFinished(); }));
  EXPECT_EQ("", stream->GetError());
}

TEST(DownloadStream, AnExpectedCRCHoldsBackDoneUntilFinished) {
  const WebFileBuilder builder = LevelledFiles();
  const std::string body = builder.BuildBody();
  const std::string file = builder.Build(false);
  for (uint32_t crc : {0u, ZlibCRC(body.substr(builder.FileOffset(0)))}) {
    SCOPED_TRACE(crc);
    StreamHolder stream(nullptr, 0, crc);
    // Three full chunks reach past the second level; the rest is still to come.
    const uint32_t part = 3 * DownloadStream::kChunkSize;
    ASSERT_LT(builder.FileOffset(2) + builder.MakeHeader(false, 0).headerSize, part);
    stream->Feed(Bytes(file), part, false);
    ASSERT_TRUE(WaitUntil([&] {
      UpdateDownloadStreams();
      return stream->GetLevelsComplete() >= 2;
    }));
    EXPECT_TRUE(stream->IsReady());
    EXPECT_EQ(crc == 0, stream->IsDone());
    // Only files that have fully arrived are listed.
    const std::vector<WebFileEntry> entries = stream->GetFileStream()->GetEntries();
    EXPECT_EQ(2u, entries.size());
    for (const WebFileEntry& entry : entries)
      EXPECT_LE(entry.end, stream->GetFileStream()->GetDownloadedSize());

    stream->Feed(Bytes(file) + part, static_cast<uint32_t>(file.size() - part), true);
    ASSERT_TRUE(WaitUntil([&] { return stream->IsFinished(); }));
    ASSERT_TRUE(UpdateUntilDone(*stream));
    EXPECT_EQ("", stream->GetError());
    EXPECT_EQ(3, stream->GetLevelsComplete());
  }
}

TEST(DownloadStream, RefusesAWrongLengthOrAnEmptyDownload) {
  const WebFileBuilder builder = LevelledFiles();
  const std::string raw = builder.Build(false);
  const std::string compressed = builder.Build(true);
  struct Case {
    std::string file;
    std::string error;
  };
  const Case cases[] = {
      {raw.substr(0, raw.size() - 10), "Bad file length."},
      {raw + "0123456789", "Bad file length."},
      {compressed.substr(0, compressed.size() - 200), "Bad file length."},
      {"", "Invalid Orvex Web File (Can't parse header)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.size());
    StreamHolder stream;
    stream->Feed(Bytes(c.file), static_cast<uint32_t>(c.file.size()), true);
    stream->WaitForCompletion();
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(c.error, stream->GetError());
  }
}

TEST(DownloadStream, AFileWithoutLevelsIsReadyOnceFinished) {
  WebFileBuilder builder = LevelledFiles();
  builder.SetLevels({}, 0);
  const std::string file = builder.Build(false);
  StreamHolder stream;
  const uint32_t part = 2 * DownloadStream::kChunkSize;
  stream->Feed(Bytes(file), part, false);
  ASSERT_TRUE(WaitUntil([&] { return stream->GetBytesProcessed() > 0; }));
  for (int frame = 0; frame < 5; ++frame)
    UpdateDownloadStreams();
  EXPECT_FALSE(stream->IsReady());
  stream->Feed(Bytes(file) + part, static_cast<uint32_t>(file.size() - part), true);
  ASSERT_TRUE(UpdateUntilDone(*stream));
  EXPECT_EQ("", stream->GetError());
  EXPECT_TRUE(stream->IsReady());
  EXPECT_EQ(3u, stream->GetFileStream()->GetEntries().size());
}

TEST(DownloadStream, WaitForCompletionJoinsTheThreadAndUpdates) {
  const WebFileBuilder builder = LevelledFiles();
  const std::string file = builder.Build(true);
  StreamHolder stream;
  FeedAll(*stream, file, {131072});
  stream->WaitForCompletion();
  EXPECT_TRUE(stream->IsDone());
  EXPECT_EQ("", stream->GetError());
  EXPECT_EQ(3, stream->GetLevelsComplete());
}

TEST(DownloadStream, TheFeederNeverHoldsMoreThanNineChunksAndGivesUpOnFailure) {
  // A file whose header is fine but whose LZMA body is garbage: the stream fails on its first chunk.
  const WebFileBuilder builder = LevelledFiles();
  std::string file = builder.Build(true);
  const uint32_t headerSize = builder.MakeHeader(true, 0).headerSize;
  file[headerSize] = static_cast<char>(0xFF);  // properties byte out of range
  file += RandomBytes(size_t{3} * 1024 * 1024, 5);
  StreamHolder stream;
  int most = 0;
  FeedInPieces(file, {65536}, [&](const uint8_t* data, uint32_t length, bool last) {
    stream->Feed(data, length, last);
    most = std::max(most, stream->GetChunksInUse());
  });
  EXPECT_LE(most, DownloadStream::kMaxChunksInUse);
  ASSERT_TRUE(UpdateUntilDone(*stream));
  EXPECT_EQ(
      0, stream->GetError().find("Invalid Orvex Web File (Couldn't Decode LZMA Header, Error 4, props: ff"));
}

TEST(DownloadStream, CachedDownloadsGoIntoTheCacheAndPublishOnlyWhenThere) {
  const WebFileBuilder builder = LevelledFiles();
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    ScopedBundleCache cache;
    const std::string file = builder.Build(compressed);
    StreamHolder stream(kDownloadURL, 2, 0);
    FeedAll(*stream, file, {131072});
    ASSERT_TRUE(UpdateUntilDone(*stream));
    EXPECT_EQ("", stream->GetError());
    EXPECT_TRUE(stream->IsFinished());
    EXPECT_EQ(compressed ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache,
              stream->GetFileStream()->GetKind());
    EXPECT_TRUE(stream->WritesToCache());
    const std::string folder = cache.SharedFolder() + "/" + GetCachedFolderName(kDownloadURL, 2);
    std::vector<std::string> names;
    ASSERT_TRUE(ReadCachedFolderInfo(folder, nullptr, &names));
    EXPECT_EQ((std::vector<std::string>{"level0", "level0.resS", "level1"}), names);
    const std::string body = builder.BuildBody();
    EXPECT_EQ(body.substr(builder.FileOffset(1), 300000), ReadWholeFile(folder + "/level0.resS"));
  }
}

TEST(DownloadStream, ACacheWithoutRoomLeavesTheDownloadInMemory) {
  const WebFileBuilder builder = LevelledFiles();
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    ScopedBundleCache cache(1000);
    StreamHolder stream(kDownloadURL, 2, 0);
    FeedAll(*stream, builder.Build(compressed), {131072});
    stream->WaitForCompletion();
    EXPECT_EQ("", stream->GetError());
    EXPECT_EQ(compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory,
              stream->GetFileStream()->GetKind());
    EXPECT_FALSE(stream->WritesToCache());
    ExpectFilesOf(builder, *stream);
    EXPECT_FALSE(IsDirectoryCreated(cache.SharedFolder() + "/" + GetCachedFolderName(kDownloadURL, 2)));
  }
}

TEST(DownloadStream, ACacheFailureOnALaterChunkFailsTheDownload) {
  ScopedBundleCache cache;
  WebFileBuilder builder;
  // A name longer than the file system allows: refused only when its file is opened, after the first chunk.
  builder.AddFile("first", RandomBytes(300000, 6)).AddFile(std::string(300, 'n'), RandomBytes(1000, 7));
  StreamHolder stream(kDownloadURL, 2, 0);
  FeedAll(*stream, builder.Build(false), {131072});
  ASSERT_TRUE(UpdateUntilDone(*stream));
  EXPECT_EQ("Couldn't write to cache file!", stream->GetError());
  EXPECT_TRUE(stream->HasCachingError());  // the same bytes would load from memory
  EXPECT_EQ(FileStream::kUncompressedDiskCache, stream->GetFileStream()->GetKind());
}

TEST(DownloadStream, DestroyingARunningDownloadAbortsItAndRemovesTheCachedCopy) {
  ScopedBundleCache cache;
  const std::string folder = cache.SharedFolder() + "/" + GetCachedFolderName(kDownloadURL, 2);
  ASSERT_TRUE(CreateFolderWithParents(folder));
  const std::string file = LevelledFiles().Build(false);
  StreamHolder stream(kDownloadURL, 2, 0);
  ASSERT_LT(2 * DownloadStream::kChunkSize + 100, file.size());
  stream->Feed(Bytes(file), 2 * DownloadStream::kChunkSize + 100, false);
  ASSERT_TRUE(WaitUntil([&] { return stream->GetBytesProcessed() > 0; }));
  stream.Release();
  EXPECT_FALSE(IsDirectoryCreated(folder));
  std::set<std::string> temporary;
  GetFolderContentsAtPath(cache.TempFolder(), temporary);
  EXPECT_TRUE(temporary.empty());
}

}  // namespace
