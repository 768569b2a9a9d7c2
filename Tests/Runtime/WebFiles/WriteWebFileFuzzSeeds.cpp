// Writes a seed corpus for the web-file fuzz target: the web files the builder makes, one per file.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Tests/Support/WebFileBuilder.h"

namespace {

std::vector<std::string> Seeds() {
  std::vector<std::string> seeds;
  WebFileBuilder three;
  three.AddFile("CAB-level0", std::string(3000, 'a')).AddFile("CAB-level0.resS", std::string(200, 'b'));
  three.AddFile("./Data/../shared.assets", "c");
  for (uint32_t version : {1u, 2u, 3u}) {
    WebFileBuilder builder = three;
    builder.SetFormatVersion(version);
    if (version >= 2) seeds.push_back(builder.Build(false));
    seeds.push_back(builder.Build(true));
  }
  WebFileBuilder levels = three;
  levels.SetLevels({three.FileOffset(1), three.FileOffset(2), three.BodySize()}, 2)
      .SetDirectoryOrder({2, 0, 1});
  seeds.push_back(levels.Build(false));
  WebFileBuilder noLevels = three;
  noLevels.SetLevels({}, 0).SetHeaderPadding(17).SetVersionTexts("", "");
  seeds.push_back(noLevels.Build(false));
  WebFileBuilder empty;
  seeds.push_back(empty.Build(false));
  // Bodies beyond the first 102,400-byte block, one file crossing into the second.
  WebFileBuilder twoBlocks;
  twoBlocks.AddFile("CAB-level0", std::string(100000, 'a')).AddFile("CAB-level0.resS", std::string(50000, 'b'));
  seeds.push_back(twoBlocks.Build(false));
  seeds.push_back(twoBlocks.Build(true));
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 1;
  }
  const std::vector<std::string> seeds = Seeds();
  for (size_t i = 0; i < seeds.size(); ++i)
    std::ofstream(std::string(argv[1]) + "/seed-" + std::to_string(i), std::ios::binary) << seeds[i];
  std::printf("%zu seeds written\n", seeds.size());
  return 0;
}
