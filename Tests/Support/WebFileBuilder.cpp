#include "Tests/Support/WebFileBuilder.h"

#include <lzma.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr size_t kLzmaSizeOffset = 5;
constexpr size_t kLzmaHeaderSize = 13;

std::string CompressWithLiblzma(const std::string& bytes, uint32_t preset) {
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, preset)) throw std::runtime_error("bad LZMA preset");
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_alone_encoder(&stream, &options) != LZMA_OK) throw std::runtime_error("lzma_alone_encoder failed");
  std::string out(bytes.size() + bytes.size() / 2 + 65536, '\0');
  stream.next_in = reinterpret_cast<const uint8_t*>(bytes.data());
  stream.avail_in = bytes.size();
  stream.next_out = reinterpret_cast<uint8_t*>(out.data());
  stream.avail_out = out.size();
  const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
  const size_t written = out.size() - stream.avail_out;
  lzma_end(&stream);
  if (result != LZMA_STREAM_END) throw std::runtime_error("LZMA encoding did not finish");
  out.resize(written);
  return out;
}

// Runs the real xz program over a temporary copy of the bytes.
std::string CompressWithXz(const std::string& bytes, uint32_t preset) {
  char path[] = "/tmp/orvex-xz-input-XXXXXX";
  const int descriptor = mkstemp(path);
  if (descriptor < 0) throw std::runtime_error("mkstemp failed");
  const bool written = write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(descriptor);
  std::string out;
  if (written) {
    const std::string command = "xz --format=lzma -c -" + std::to_string(preset) + " " + path;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[65536];
      for (size_t got; (got = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        out.append(buffer, got);
      if (pclose(pipe) != 0) out.clear();
    }
  }
  unlink(path);
  if (out.size() < kLzmaHeaderSize) throw std::runtime_error("xz --format=lzma failed");
  return out;
}

void AppendZeroTerminated(std::string& out, const std::string& text) {
  out += text;
  out += '\0';
}

}  // namespace

std::string BigEndianUInt32Bytes(uint32_t value) {
  const char bytes[] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                        static_cast<char>(value >> 8), static_cast<char>(value)};
  return std::string(bytes, 4);
}

std::string CompressLzmaAlone(const std::string& bytes, LzmaEncoder encoder, uint32_t preset) {
  std::string out =
      encoder == LzmaEncoder::kLiblzma ? CompressWithLiblzma(bytes, preset) : CompressWithXz(bytes, preset);
  uint64_t size = bytes.size();
  for (size_t i = 0; i < 8; ++i, size >>= 8)
    out[kLzmaSizeOffset + i] = static_cast<char>(size & 0xFF);
  return out;
}

std::string EncodeWebFileDirectory(const std::vector<WebFileDirectoryRecord>& records) {
  std::string out = BigEndianUInt32Bytes(static_cast<uint32_t>(records.size()));
  for (const WebFileDirectoryRecord& record : records) {
    AppendZeroTerminated(out, record.name);
    out += BigEndianUInt32Bytes(record.offset);
    out += BigEndianUInt32Bytes(record.size);
  }
  return out;
}

std::string EncodeWebFileHeader(const WebFileHeader& header) {
  std::string out;
  AppendZeroTerminated(out, header.compressed ? "OrvexWeb" : "OrvexRaw");
  out += BigEndianUInt32Bytes(header.formatVersion);
  AppendZeroTerminated(out, header.versionTextA);
  AppendZeroTerminated(out, header.versionTextB);
  out += BigEndianUInt32Bytes(header.headerWord);
  out += BigEndianUInt32Bytes(header.headerSize);
  out += BigEndianUInt32Bytes(header.levelsNeeded);
  out += BigEndianUInt32Bytes(static_cast<uint32_t>(header.levels.size()));
  for (const WebFileLevel& level : header.levels) {
    out += BigEndianUInt32Bytes(level.keptWord);
    out += BigEndianUInt32Bytes(level.levelEnd);
  }
  if (header.formatVersion >= 2) out += BigEndianUInt32Bytes(header.completeFileSize);
  if (header.formatVersion >= 3) out += BigEndianUInt32Bytes(0);
  if (header.headerSize > out.size()) out.resize(header.headerSize, '\0');
  return out;
}

WebFileBuilder& WebFileBuilder::AddFile(std::string name, std::string data) {
  m_Files.push_back({std::move(name), std::move(data)});
  return *this;
}

WebFileBuilder& WebFileBuilder::SetLevels(std::vector<uint32_t> levelEnds, uint32_t levelsNeeded) {
  m_LevelEnds = std::move(levelEnds);
  m_LevelsNeeded = levelsNeeded;
  m_LevelsSet = true;
  return *this;
}

WebFileBuilder& WebFileBuilder::SetFormatVersion(uint32_t version) {
  m_FormatVersion = version;
  return *this;
}

WebFileBuilder& WebFileBuilder::SetVersionTexts(std::string a, std::string b) {
  m_VersionTextA = std::move(a);
  m_VersionTextB = std::move(b);
  return *this;
}

WebFileBuilder& WebFileBuilder::SetHeaderPadding(uint32_t bytes) {
  m_HeaderPadding = bytes;
  return *this;
}

WebFileBuilder& WebFileBuilder::SetEncoder(LzmaEncoder encoder, uint32_t preset) {
  m_Encoder = encoder;
  m_Preset = preset;
  return *this;
}

WebFileBuilder& WebFileBuilder::SetDirectoryOrder(std::vector<size_t> order) {
  m_DirectoryOrder = std::move(order);
  return *this;
}

uint32_t WebFileBuilder::DirectorySize() const {
  uint32_t size = 4;
  for (const Content& file : m_Files)
    size += static_cast<uint32_t>(file.name.size()) + 1 + 8;
  return size;
}

uint32_t WebFileBuilder::FileOffset(size_t index) const {
  uint32_t offset = DirectorySize();
  for (size_t i = 0; i < index; ++i)
    offset += static_cast<uint32_t>(m_Files[i].data.size());
  return offset;
}

uint32_t WebFileBuilder::BodySize() const {
  return FileOffset(m_Files.size());
}

std::string WebFileBuilder::BuildBody() const {
  std::vector<WebFileDirectoryRecord> records;
  for (size_t i = 0; i < m_Files.size(); ++i) {
    const size_t index = m_DirectoryOrder.empty() ? i : m_DirectoryOrder[i];
    records.push_back(
        {m_Files[index].name, FileOffset(index), static_cast<uint32_t>(m_Files[index].data.size())});
  }
  std::string body = EncodeWebFileDirectory(records);
  for (const Content& file : m_Files)
    body += file.data;
  return body;
}

WebFileHeader WebFileBuilder::MakeHeader(bool compressed, uint32_t storedBodySize) const {
  WebFileHeader header;
  header.compressed = compressed;
  header.formatVersion = m_FormatVersion;
  header.versionTextA = m_VersionTextA;
  header.versionTextB = m_VersionTextB;
  header.levelsNeeded = m_LevelsNeeded;
  for (uint32_t end : m_LevelsSet ? m_LevelEnds : std::vector<uint32_t>{BodySize()})
    header.levels.push_back({0, end});
  header.headerSize = static_cast<uint32_t>(EncodeWebFileHeader(header).size()) + m_HeaderPadding;
  header.completeFileSize = header.headerSize + storedBodySize;
  return header;
}

std::string WebFileBuilder::Build(bool compressed) const {
  const std::string body = BuildBody();
  const std::string stored = compressed ? CompressLzmaAlone(body, m_Encoder, m_Preset) : body;
  return EncodeWebFileHeader(MakeHeader(compressed, static_cast<uint32_t>(stored.size()))) + stored;
}
