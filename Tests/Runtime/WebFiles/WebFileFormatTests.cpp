#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/WebFiles/CRC32.h"
#include "Runtime/Core/WebFiles/SHA1Hex.h"
#include "Runtime/Core/WebFiles/WebFileFormat.h"
#include "Tests/Runtime/WebFiles/WebFileTestHelpers.h"
#include "Tests/Support/WebFileBuilder.h"

namespace {

using webfile_test::Bytes;

int Parse(WebFileHeader& header, const std::string& bytes) {
  return ParseWebFileHeader(header, Bytes(bytes), Bytes(bytes) + bytes.size());
}

WebFileHeader SampleHeader(bool compressed, uint32_t formatVersion) {
  WebFileHeader header;
  header.compressed = compressed;
  header.formatVersion = formatVersion;
  header.versionTextA = "3.x.x";
  header.versionTextB = "4.6.8p1";
  header.headerWord = 0x01020304;
  header.levelsNeeded = 1;
  header.levels = {{7, 1000}, {8, 5000}};
  header.headerSize = static_cast<uint32_t>(EncodeWebFileHeader(header).size());
  header.completeFileSize = header.headerSize + 5000;
  return header;
}

TEST(WebFileHeader, ParsesEveryFieldOfEachFormatVersion) {
  struct Case {
    bool compressed;
    uint32_t version;
    size_t expectedSize;  // signature 9, version 4, texts 6 + 8, four words 16, levels 16, then the optionals
  };
  const Case cases[] = {{true, 1, 59}, {true, 2, 63}, {true, 3, 67}, {false, 2, 63}, {false, 3, 67}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "compressed " << c.compressed << " version " << c.version);
    const WebFileHeader expected = SampleHeader(c.compressed, c.version);
    const std::string bytes = EncodeWebFileHeader(expected);
    ASSERT_EQ(c.expectedSize, bytes.size());

    WebFileHeader header;
    ASSERT_EQ(kWebFileHeaderComplete, Parse(header, bytes + "body"));
    EXPECT_TRUE(header.complete);
    EXPECT_EQ(c.compressed, header.compressed);
    EXPECT_EQ(c.version, header.formatVersion);
    EXPECT_EQ("3.x.x", header.versionTextA);
    EXPECT_EQ("4.6.8p1", header.versionTextB);
    EXPECT_EQ(0x01020304u, header.headerWord);
    EXPECT_EQ(bytes.size(), header.headerSize);
    EXPECT_EQ(c.version >= 2 ? expected.completeFileSize : 0u, header.completeFileSize);
    EXPECT_EQ(1u, header.levelsNeeded);
    ASSERT_EQ(2u, header.levels.size());
    EXPECT_EQ(7u, header.levels[0].keptWord);
    EXPECT_EQ(5000u, header.levels[1].levelEnd);

    // Every shorter prefix needs more data, and parsing again from the start with more data succeeds.
    for (size_t length = 0; length < bytes.size(); ++length) {
      WebFileHeader partial;
      ASSERT_EQ(kWebFileHeaderNeedsMoreData, Parse(partial, bytes.substr(0, length))) << length;
      EXPECT_FALSE(partial.complete);
    }
  }
}

TEST(WebFileHeader, RefusesWhatIsNoWebFileOrCannotBeOne) {
  WebFileHeader header;
  EXPECT_EQ(kWebFileHeaderNeedsMoreData, Parse(header, std::string("OrvexWeb\0", 9)));
  EXPECT_EQ(kWebFileHeaderInvalid, Parse(header, std::string("GIF89a\0", 7)));
  EXPECT_EQ(kWebFileHeaderInvalid, Parse(header, std::string("orvexweb\0\0\0\0\3", 13)));

  WebFileHeader tooManyNeeded = SampleHeader(true, 3);
  tooManyNeeded.levelsNeeded = 3;
  EXPECT_EQ(kWebFileHeaderInvalid, Parse(header, EncodeWebFileHeader(tooManyNeeded)));

  // A stored body needs a complete size to have a length at all.
  EXPECT_EQ(kWebFileHeaderInvalid, Parse(header, EncodeWebFileHeader(SampleHeader(false, 1))));
  WebFileHeader shortRaw = SampleHeader(false, 2);
  shortRaw.completeFileSize = shortRaw.headerSize - 1;
  EXPECT_EQ(kWebFileHeaderInvalid, Parse(header, EncodeWebFileHeader(shortRaw)));
  shortRaw.completeFileSize = shortRaw.headerSize;  // an empty body is fine
  EXPECT_EQ(kWebFileHeaderComplete, Parse(header, EncodeWebFileHeader(shortRaw)));
}

TEST(WebFileHeader, WaitsForTheWholeHeaderSizeAndForLevelRecords) {
  WebFileHeader large = SampleHeader(true, 3);
  const std::string fields = EncodeWebFileHeader(large);
  large.headerSize = static_cast<uint32_t>(fields.size()) + 100;
  WebFileHeader header;
  EXPECT_EQ(kWebFileHeaderNeedsMoreData,
            Parse(header, EncodeWebFileHeader(large).substr(0, fields.size() + 99)));
  EXPECT_EQ(kWebFileHeaderComplete, Parse(header, EncodeWebFileHeader(large)));

  // A level count that the bytes cannot hold is more data to wait for, not four billion records to make.
  WebFileHeader hugeCount = SampleHeader(true, 3);
  hugeCount.levels.clear();
  std::string bytes = EncodeWebFileHeader(hugeCount);
  const size_t countOffset = 9 + 4 + 6 + 8 + 12;
  bytes.replace(countOffset, 4, BigEndianUInt32Bytes(0xFFFFFFFFu));
  EXPECT_EQ(kWebFileHeaderNeedsMoreData, Parse(header, bytes + std::string(1000, '\0')));
}

TEST(WebFileHeader, SmallestRawHeaderOfVersionThreeIs47Bytes) {
  WebFileHeader raw;
  raw.formatVersion = 3;
  raw.levelsNeeded = 1;
  raw.levels = {{0, 10}};
  raw.headerSize = 47;
  raw.completeFileSize = 57;
  const std::string bytes = EncodeWebFileHeader(raw);
  ASSERT_EQ(47u, bytes.size());
  WebFileHeader header;
  EXPECT_EQ(kWebFileHeaderComplete, Parse(header, bytes));
  EXPECT_EQ(57u, header.completeFileSize);
}

TEST(WebFileReaders, LeaveCursorAndValueAloneWhenTheBytesRunOut) {
  const std::string bytes(
      "\x12\x34\x56\x78"
      "ab\0c",
      8);
  const uint8_t* cursor = Bytes(bytes);
  uint32_t value = 7;
  EXPECT_FALSE(ReadBigEndianUInt32(cursor, cursor + 3, value));
  EXPECT_EQ(Bytes(bytes), cursor);
  EXPECT_EQ(7u, value);
  EXPECT_TRUE(ReadBigEndianUInt32(cursor, Bytes(bytes) + 8, value));
  EXPECT_EQ(0x12345678u, value);

  std::string text = "kept";
  EXPECT_FALSE(ReadZeroTerminatedString(cursor, cursor + 2, text));
  EXPECT_EQ("kept", text);
  EXPECT_TRUE(ReadZeroTerminatedString(cursor, Bytes(bytes) + 8, text));
  EXPECT_EQ("ab", text);
  EXPECT_EQ(Bytes(bytes) + 7, cursor);
  EXPECT_FALSE(ReadZeroTerminatedString(cursor, Bytes(bytes) + 8, text));  // "c" has no zero byte
}

TEST(CRC32, MatchesZlibOverPiecesAndFromManyThreads) {
  EXPECT_EQ(0xCBF43926u, CRC32Finish(CRC32Update(CRC32Begin(), "123456789", 9)));
  EXPECT_EQ(0u, CRC32Finish(CRC32Update(CRC32Begin(), nullptr, 0)));

  std::mt19937 random(42);
  std::string data(300000, '\0');
  for (char& c : data)
    c = static_cast<char>(random());
  const uint32_t expected = webfile_test::ZlibCRC(data);

  std::vector<uint32_t> results(8);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&, t] {
      uint32_t crc = CRC32Begin();
      // Uneven pieces: the running value carries across updates.
      for (size_t position = 0; position < data.size();) {
        const size_t piece = std::min(data.size() - position, 1 + t * 997 + position % 13);
        crc = CRC32Update(crc, data.data() + position, piece);
        position += piece;
      }
      results[t] = CRC32Finish(crc);
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  for (uint32_t result : results)
    EXPECT_EQ(expected, result);
}

TEST(SHA1Hex, FortyLowerCaseDigitsInDigestOrder) {
  EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", ComputeSHA1Hex("", 0));
  EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", ComputeSHA1Hex("abc", 3));
}

}  // namespace
