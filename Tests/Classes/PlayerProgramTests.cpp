// The player program as users run it: a child process on a Data folder, judged by its exit status and what
// it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/Object.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/DataObjects.h"
#include "Tools/DataBuilder/DemoData.h"

namespace {

struct PlayerRun {
  int status = -1;
  std::string output;
};

// Runs the player with the arguments; a non-empty working folder is entered first.
PlayerRun RunPlayer(const std::string& arguments, const std::string& workingFolder = std::string()) {
  PlayerRun run;
  const std::string enter = workingFolder.empty() ? std::string() : "cd '" + workingFolder + "' && ";
  const std::string command = enter + ORVEX_PLAYER_PROGRAM + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (size_t count; (count = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
    run.output.append(buffer, count);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(PlayerProgram, PlaysTheDemoHeadlessAndSaysWhatRan) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteDemoDataFolder(folder / "Data", error)) << error;
  const PlayerRun run = RunPlayer("--data '" + (folder / "Data") + "' --headless --frames 60");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Initialize engine version: 4.6.8p1"), std::string::npos) << run.output;
  // The shell's start renders two frames at time 0 (the first unpresented, the second presented), so each of
  // the display link's 60 frames takes its fixed 0.02 s. The demo's script added the arena's two game objects
  // to the main level's five; the eighth is the engine's hidden root of statically batched renderers.
  EXPECT_NE(run.output.find("Ran 60 frames, 1.20 s of game time; level 0 \"Main\"; 8 game objects"),
            std::string::npos)
      << run.output;
  // The built-in shaders parse for the device, and the managed assemblies the demo names are found.
  EXPECT_EQ(run.output.find("Shader "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("scripts will not run"), std::string::npos) << run.output;
}

// The README's run command names the Data folder relative to the working folder.
TEST(PlayerProgram, FindsADataFolderNamedRelativeToTheWorkingFolder) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteDemoDataFolder(folder / "Data", error)) << error;
  const PlayerRun run = RunPlayer("--data Data --headless --frames 2", folder.Path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Ran 2 frames"), std::string::npos) << run.output;
}

// The application shell's life cycle around the frames, in order, with the main display's resolution request.
TEST(PlayerProgram, TheShellReportsItsLifeCycleInOrder) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteDemoDataFolder(folder / "Data", error)) << error;
  const PlayerRun run = RunPlayer("--data '" + (folder / "Data") + "' --headless --frames 5");
  EXPECT_EQ(run.status, 0) << run.output;
  size_t at = 0;
  for (const char* line :
       {"-> applicationDidFinishLaunching()\n", "-> applicationDidBecomeActive()\n",
        "Requesting Resolution: 1024x768\n", "Ran 5 frames", "-> applicationWillResignActive()\n",
        "-> applicationDidEnterBackground()\n", "-> applicationWillTerminate()\n"}) {
    const size_t found = run.output.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " after offset " << at << ":\n" << run.output;
    at = found;
  }
}

// The header of a PNG file: width, height and colour type (2 RGB, 6 RGBA); all 0 when it is no PNG file.
struct PNGHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  int colorType = 0;
};

PNGHeader ReadPNGHeader(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::array<uint8_t, 26> bytes{};
  if (!file.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) return {};
  const auto bigEndian = [&](int at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
  };
  return {bigEndian(16), bigEndian(20), bytes[25]};
}

TEST(PlayerProgram, WritesAScreenshotOfTheLastHeadlessFrame) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteDemoDataFolder(folder / "Data", error)) << error;
  const PlayerRun run = RunPlayer("--data '" + (folder / "Data") + "' --headless --frames 3 --screenshot '" +
                                  (folder / "shot.png") + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  // The headless display's size, stored as RGB.
  const PNGHeader header = ReadPNGHeader(folder / "shot.png");
  EXPECT_EQ(header.width, 1024u);
  EXPECT_EQ(header.height, 768u);
  EXPECT_EQ(header.colorType, 2);
}

TEST(PlayerProgram, StartUpErrorsAreExplainedWithTheirExitStatus) {
  TempFolder folder;
  {
    // A main data file whose settings end before the build settings.
    DataObjects objects;
    DataFolderBuilder builder(folder / "Incomplete");
    builder.Place(objects.MakeObject(ClassID::PlayerSettings, "PlayerSettings"), "mainData", 1);
    builder.Place(objects.MakeObject(ClassID::InputManager, "InputManager"), "mainData", 2);
    std::string error;
    ASSERT_TRUE(builder.Write(error)) << error;
  }
  struct Case {
    std::string arguments;
    int status;
    const char* output;
  };
  const Case cases[] = {
      {"--data '" + (folder / "Missing") + "' --null-graphics", 1,
       "No mainData file was found, quitting player!\n   engine intialization failed\n"},
      {"--data '" + (folder / "Incomplete") + "' --null-graphics", 1,
       "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #10   i=2\n"
       "   engine intialization failed\n"},
      {"--frames many", 2, "orvex-player: bad option or value: --frames"},
      {"--fixed-step -1", 2, "orvex-player: bad option or value: --fixed-step"},
  };
  for (const Case& test : cases) {
    const PlayerRun run = RunPlayer(test.arguments);
    EXPECT_EQ(run.status, test.status) << test.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(test.output), std::string::npos) << test.arguments << "\n" << run.output;
  }
}

}  // namespace
