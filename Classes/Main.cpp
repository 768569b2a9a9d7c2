// The player program: the application shell starts the engine on a Data folder, then drives its frames (paced
// in real time, or headless with a fixed time step) and shuts down. Without a window yet, the shell renders
// into the headless main display, a 1024 x 768 drawable; --null-graphics runs the engine alone, without a
// graphics device.
//
//   orvex-player [--data DIR] [--headless] [--frames N] [--fixed-step SECONDS] [--null-graphics]
//                [--screenshot FILE]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/Application/AppController.h"
#include "Platform/GLES/MainDisplay.h"
#include "Platform/Shell/FrameTimer.h"
#include "Platform/Shell/UncaughtExceptionLogger.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/Entry/PlatformEntryPoints.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/ProcessExit.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/Screenshot.h"

namespace {

constexpr double kHeadlessStep = 0.02;
constexpr int kUsageError = 2;

struct Options {
  std::string dataFolder;
  bool headless = false;
  long frames = -1;  // -1: until asked to stop
  double fixedStep = 0.0;
  bool nullGraphics = false;
  std::string screenshot;  // written from the last frame (the first when frames are unlimited)
};

volatile std::sig_atomic_t g_StopRequested = 0;

void RequestStop(int) {
  g_StopRequested = 1;
}

void PrintUsage() {
  fprintf(
      stderr,
      "usage: orvex-player [--data DIR] [--headless] [--frames N] [--fixed-step SECONDS] [--null-graphics]\n"
      "                    [--screenshot FILE]\n"
      "  --data DIR           the Data folder to run (default: the Data folder beside the program)\n"
      "  --headless           no pacing: every frame lasts the fixed step (default 0.02 s)\n"
      "  --frames N           stop after N frames\n"
      "  --fixed-step S       every frame lasts S seconds of engine time\n"
      "  --null-graphics      run without a graphics device\n"
      "  --screenshot FILE    write the last frame (the first without --frames) as a PNG file\n");
}

bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  value = strtod(text, &end);
  return end != text && *end == '\0';
}

// False, with the reason printed, for an option the player does not know or a bad value.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    double number = 0.0;
    if (option == "--headless") {
      options.headless = true;
    } else if (option == "--null-graphics") {
      options.nullGraphics = true;
    } else if (option == "--screenshot" && hasValue) {
      options.screenshot = argv[++i];
    } else if (option == "--data" && hasValue) {
      options.dataFolder = argv[++i];
    } else if (option == "--frames" && hasValue && ParseNumber(argv[++i], number) && number >= 0) {
      options.frames = static_cast<long>(number);
    } else if (option == "--fixed-step" && hasValue && ParseNumber(argv[++i], number) && number > 0) {
      options.fixedStep = number;
    } else if (option == "--help") {
      PrintUsage();
      ExitProcess(0);
    } else {
      fprintf(stderr, "orvex-player: bad option or value: %s\n", option.c_str());
      PrintUsage();
      return false;
    }
  }
  if (options.headless && options.fixedStep == 0.0) options.fixedStep = kHeadlessStep;
  if (options.dataFolder.empty()) options.dataFolder = AppendPathName(GetApplicationBundlePath(), "Data");
  return true;
}

// The engine's command line: headless runs are batch runs (no hardware report, no dialogs).
std::vector<const char*> EngineArguments(char* program, const Options& options) {
  std::vector<const char*> arguments = {program};
  if (options.headless) arguments.push_back("-batchmode");
  return arguments;
}

void PrintSummary(uint64_t frames) {
  std::vector<Object*> objects;
  Object::FindAllDerivedObjectPointers(ClassID::Object, &objects, false);
  std::vector<int> gameObjects;
  Object::FindAllDerivedObjects(ClassID::GameObject, &gameObjects, false);
  const TimeManager* time = GetTimeManagerPtr();
  PrintfConsole(
      "Ran %llu frames, %.2f s of game time; level %d \"%s\"; %zu game objects, %zu objects alive\n",
      static_cast<unsigned long long>(frames), time != nullptr ? time->GetCurTime() : 0.0, GetLoadedLevel(),
      GetLoadedLevelName().c_str(), gameObjects.size(), objects.size());
}

}  // namespace

namespace {

constexpr float kHeadlessScreenWidth = 1024.0f;
constexpr float kHeadlessScreenHeight = 768.0f;

bool ShouldRunAnotherFrame(const Options& options, const FrameTimer& timer) {
  return g_StopRequested == 0 && (options.frames < 0 || timer.GetFrameCount() < uint64_t(options.frames));
}

void RequestScreenshotOfFrame(const Options& options, const FrameTimer& timer) {
  const uint64_t screenshotFrame = options.frames > 0 ? uint64_t(options.frames) - 1 : 0;
  if (!options.screenshot.empty() && timer.GetFrameCount() == screenshotFrame)
    RequestScreenshotAtPath(options.screenshot, 1);
}

// The engine alone, without a graphics device or the shell's displays.
void RunWithoutGraphics(const Options& options, FrameTimer& timer) {
  SelectHeadlessRenderingAPI(0);
  InstallHeadlessRenderingShell();
  PlatformStartEngineWithDataFolder(options.dataFolder.c_str());
  PlatformStartGraphics();
  PlatformLoadFirstLevel();
  PlatformSetFocus(1);
  while (ShouldRunAnotherFrame(options, timer)) {
    timer.WaitForNextFrame(PlatformTargetFrameRate());
    PlatformProcessInput();
    PlatformRunFrame();
  }
  PrintSummary(timer.GetFrameCount());
  PlatformShutdown();
}

// The application shell's life cycle on the headless display: launch, activation (the engine starts on the
// next turn), the display link's frames, then resign and terminate.
void RunWithShell(const Options& options, FrameTimer& timer) {
  SetHeadlessDisplaySize(static_cast<int>(kHeadlessScreenWidth), static_cast<int>(kHeadlessScreenHeight));
  const ShellScreen screen{kHeadlessScreenWidth, kHeadlessScreenHeight, 1.0f};
  OrvexAppController app({&screen}, options.dataFolder);
  app.didFinishLaunching({});
  app.applicationDidBecomeActive();
  app.RunDeferred();
  while (ShouldRunAnotherFrame(options, timer)) {
    RequestScreenshotOfFrame(options, timer);
    timer.WaitForNextFrame(60 / app.displayLinkInterval());
    app.repaintDisplayLink();
  }
  PrintSummary(timer.GetFrameCount());
  app.applicationWillResignActive();
  app.applicationDidEnterBackground();
  app.applicationWillTerminate();
}

}  // namespace

int main(int argc, char** argv) {
  InstallUncaughtExceptionLogger();
  InitializeSystemVersionFlags();
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    ExitProcess(kUsageError);
    return kUsageError;
  }
  const std::vector<const char*> arguments = EngineArguments(argv[0], options);
  PlatformParseArguments(static_cast<int>(arguments.size()), arguments.data());
  InstallSystemLogConsoleHookIfNeeded();
  signal(SIGINT, &RequestStop);
  signal(SIGTERM, &RequestStop);
  signal(SIGPIPE, SIG_IGN);

  FrameTimer timer(options.fixedStep);
  if (options.nullGraphics)
    RunWithoutGraphics(options, timer);
  else
    RunWithShell(options, timer);
  ExitProcess(0);
  return 0;
}
