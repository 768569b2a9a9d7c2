// Rewrites the preferences file at argv[1] over and over until it is killed: every round stores the round
// number under "generation" and in every one of many large entries, then saves. A reader of the file must
// always find one whole round.
#include <cstdio>
#include <string>

#include "Runtime/Platform/PlayerPrefs.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  PlayerPrefs::UseFile(argv[1]);
  for (int generation = 1;; ++generation) {
    const std::string filler(512, static_cast<char>('a' + generation % 26));
    for (int i = 0; i < 400; ++i) {
      PlayerPrefs::SetString("entry" + std::to_string(i), std::to_string(generation) + ":" + filler);
    }
    PlayerPrefs::SetInt("generation", generation);
    PlayerPrefs::Sync();
  }
}
