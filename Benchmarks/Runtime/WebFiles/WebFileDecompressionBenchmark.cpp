// Streaming decompression of a 20 MB web-file body, against the xz program decoding the same LZMA data.
// All report bytes of uncompressed body per second; the ratio to BM_XzProgram is the figure to watch.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/WebFiles/CompressedFileStreamMemory.h"
#include "Runtime/WebFiles/DownloadStream.h"
#include "Tests/Support/WebFileBuilder.h"

namespace {

constexpr size_t kBodySize = size_t{20} * 1000 * 1000;
constexpr size_t kFileCount = 20;

// Bundle-like data: runs of repeated records with noise, so LZMA works about as hard as on real assets.
std::string MakeFileData(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i)
    data[i] = static_cast<char>(random() % 3 == 0 ? random() : (i * 7) % 61);
  return data;
}

struct Fixture {
  WebFileBuilder builder;
  std::string body;
  std::string lzma;  // the stand-alone LZMA body
  std::string file;  // the whole web file
  std::string lzmaPath;

  Fixture() {
    for (size_t i = 0; i < kFileCount; ++i)
      builder.AddFile("CAB-" + std::to_string(i),
                      MakeFileData(kBodySize / kFileCount, static_cast<uint32_t>(i)));
    body = builder.BuildBody();
    lzma = CompressLzmaAlone(body, LzmaEncoder::kLiblzma, 6);
    file = builder.Build(true);
    char path[] = "/tmp/orvex-bench-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor >= 0) {
      if (write(descriptor, lzma.data(), lzma.size()) != static_cast<ssize_t>(lzma.size())) path[0] = '\0';
      close(descriptor);
    }
    lzmaPath = path;
  }
  ~Fixture() { unlink(lzmaPath.c_str()); }
};

Fixture& GetFixture() {
  static Fixture fixture;
  return fixture;
}

// The file stream alone, fed 128 KiB pieces as the download stream's chunks arrive.
void BM_CompressedFileStreamMemory(benchmark::State& state) {
  const Fixture& fixture = GetFixture();
  for (auto _ : state) {
    CompressedFileStreamMemory stream;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(fixture.lzma.data());
    for (size_t position = 0; position < fixture.lzma.size(); position += DownloadStream::kChunkSize) {
      const size_t length = std::min<size_t>(DownloadStream::kChunkSize, fixture.lzma.size() - position);
      stream.Feed(data + position, static_cast<uint32_t>(length));
    }
    stream.Finish();
    if (!stream.GetError().empty() || stream.GetDownloadedSize() != fixture.body.size())
      state.SkipWithError("decoding failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.body.size()));
}

// The whole download path: chunk queue, decompression thread, file stream.
void BM_DownloadStream(benchmark::State& state) {
  const Fixture& fixture = GetFixture();
  for (auto _ : state) {
    DownloadStream* stream = ORVEX_NEW(DownloadStream, kMemFile, nullptr, 0, 0);
    stream->Retain();
    stream->Feed(reinterpret_cast<const uint8_t*>(fixture.file.data()),
                 static_cast<uint32_t>(fixture.file.size()), true);
    stream->WaitForCompletion();
    if (stream->IsFailed() || !stream->IsFinished()) state.SkipWithError("download failed");
    stream->Release();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.body.size()));
}

// The xz program on the same LZMA data, as a separate process writing to /dev/null.
void BM_XzProgram(benchmark::State& state) {
  const Fixture& fixture = GetFixture();
  const std::string command = "xz -d --format=lzma -c " + fixture.lzmaPath + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("xz failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.body.size()));
}

BENCHMARK(BM_CompressedFileStreamMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XzProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
