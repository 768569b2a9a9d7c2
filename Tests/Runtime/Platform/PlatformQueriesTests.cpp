#include <gtest/gtest.h>

#include <string>

#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/SystemInfo.h"

namespace {

TEST(Language, FirstTwoCharactersOfThePreferredLanguage) {
  const std::pair<const char*, int> cases[] = {
      {"zh-Hans", 6}, {"pt-BR", 28}, {"pt_BR.UTF-8", 28}, {"nb", 26}, {"iw", 17}, {"in", 20},
      {"hr", 31},     {"sr", 31},    {"gd", 40},          {"", 40},   {"C", 40},  {"en_US.UTF-8", 10},
  };
  for (const auto& [entry, number] : cases)
    EXPECT_EQ(number, LanguageNumberForPreferredLanguage(entry)) << entry;
}

TEST(Language, TheAnswerIsKeptForTheRun) {
  const int first = GetSystemLanguageFromPreferences();
  setenv("LANGUAGE", first == 6 ? "de" : "zh-Hans", 1);
  EXPECT_EQ(first, GetSystemLanguageFromPreferences());
  unsetenv("LANGUAGE");
}

TEST(Reachability, FlagsGiveTheThreeAnswers) {
  const uint32_t reachable = kReachabilityReachable;
  EXPECT_EQ(2, InternetReachabilityFromFlags(true, reachable));
  EXPECT_EQ(1, InternetReachabilityFromFlags(true, reachable | kReachabilityIsWWAN));
  EXPECT_EQ(0, InternetReachabilityFromFlags(true, reachable | kReachabilityConnectionRequired));
  EXPECT_EQ(1, InternetReachabilityFromFlags(
                   true, reachable | kReachabilityConnectionRequired | kReachabilityIsWWAN));
  EXPECT_EQ(0, InternetReachabilityFromFlags(true, kReachabilityIsWWAN));
  EXPECT_EQ(0, InternetReachabilityFromFlags(false, reachable));
  const int answer = GetInternetReachability();
  EXPECT_TRUE(answer >= 0 && answer <= 2);
}

TEST(SystemVersion, DottedNumbersCompareNumberByNumber) {
  const auto inRange = [](const char* version) {
    return CompareVersionTexts(version, "4.3") >= 0 && CompareVersionTexts(version, "5.0") < 0;
  };
  EXPECT_TRUE(inRange("4.3"));
  EXPECT_TRUE(inRange("4.3.5"));
  EXPECT_FALSE(inRange("5.0"));
  EXPECT_FALSE(inRange("4.2.1"));
  EXPECT_EQ(0, CompareVersionTexts("6.1.0-18-amd64", "6.1"));
  EXPECT_LT(CompareVersionTexts("4.10", "10.4"), 0);
  EXPECT_GT(CompareVersionTexts("4.10", "4.9"), 0);
}

TEST(SearchPaths, DocumentsLibraryAndCachesFollowTheUserFolders) {
  setenv("XDG_DATA_HOME", "/data", 1);
  setenv("XDG_CACHE_HOME", "/cache", 1);
  EXPECT_EQ("/data/Orvex", GetSearchPathDocuments());
  EXPECT_EQ("/data/Orvex", GetSearchPathLibrary());
  EXPECT_EQ("/cache/Orvex", GetSearchPathCaches());
  EXPECT_EQ("", GetSearchPathDirectory(1));
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(nullptr, GetLaunchStoryboardName());
}

bool Fails(int64_t*) {
  return false;
}
bool FailsPages(SystemInfo::PageCounts*) {
  return false;
}

TEST(SystemInfo, PhysicalMemoryInMegabytes) {
  const auto exact = [](int64_t* bytes) {
    *bytes = 1024ll * 1048576;
    return true;
  };
  const auto oneLess = [](int64_t* bytes) {
    *bytes = 1024ll * 1048576 - 1;
    return true;
  };
  // 6 GiB of 4 KiB pages: the product needs 64 bits.
  const auto pages = [](SystemInfo::PageCounts* counts) {
    *counts = {1572864, 4096};
    return true;
  };
  EXPECT_EQ(1024, SystemInfo::PhysicalMemoryMBFrom({+exact, +pages}));
  EXPECT_EQ(1023, SystemInfo::PhysicalMemoryMBFrom({+oneLess, +pages}));
  EXPECT_EQ(6144, SystemInfo::PhysicalMemoryMBFrom({&Fails, +pages}));
  EXPECT_EQ(0, SystemInfo::PhysicalMemoryMBFrom({&Fails, &FailsPages}));
  EXPECT_GT(SystemInfo::GetPhysicalMemoryMB(), 0);
}

TEST(SystemInfo, OperatingSystemAndProcessor) {
  EXPECT_EQ(std::string(PlatformSystemName()) + " " + PlatformSystemVersion(),
            SystemInfo::GetOperatingSystem());
  EXPECT_FALSE(SystemInfo::GetProcessorType().empty());
  EXPECT_GT(SystemInfo::GetProcessorCount(), 0);
}

}  // namespace
